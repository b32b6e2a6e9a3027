#include "commentcomposer.h"
#include "composerstate.h"
#include "controlstyle.h"
#include "diffpane.h"
#include "palette.h"
#include "popover.h"
#include "prdetailview.h"
#include "uitest.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

qreal screenScale()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

// The device pixels a logical edge lands on, rounded as Qt rounds a widget's area.
int device(qreal logical)
{
    return int(std::floor(logical * screenScale() + 0.5));
}

// A widget's area in the device pixels of a picture of its window.
QRect deviceRect(const QWidget *widget)
{
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    const QPoint from(device(at.x()), device(at.y()));
    const QPoint to(device(at.x() + widget->width()), device(at.y() + widget->height()));
    return QRect(from, to - QPoint(1, 1));
}

QImage picture(QWidget &window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool near(QRgb pixel, const QColor &expected)
{
    return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - expected.red()) <= 2
        && std::abs(qGreen(pixel) - expected.green()) <= 2 && std::abs(qBlue(pixel) - expected.blue()) <= 2;
}

std::string describe(QRgb pixel)
{
    return QColor::fromRgba(pixel).name(QColor::HexArgb).toStdString();
}

// The first pixel from (x, y) in steps of (dx, dy) that is not `inside`, within `limit` steps.
std::optional<QPoint> firstOther(const QImage &image, QPoint from, QPoint step, const QColor &inside, int limit)
{
    for (QPoint at = from; limit-- > 0 && image.rect().contains(at); at += step) {
        if (!near(image.pixel(at), inside))
            return at;
    }
    return std::nullopt;
}

std::string where()
{
    return "at scale " + std::to_string(screenScale());
}

class HairlineTest : public UiTest
{
};

// The composer's text box keeps a whole border of one colour wherever it lands on the device
// pixels: the composer is placed at each fraction of a device pixel a scale gives.
TEST_F(HairlineTest, TheComposerTextBoxHasAWholeBorder)
{
    const QColor base = Palette::controlBackground();
    const QColor border = Palette::over(ControlStyle::outline(QApplication::palette()), base);
    for (int offset = 0; offset < 4; ++offset) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(offset, offset, 0, 0);
        ComposerState state;
        auto *composer
            = new CommentComposer(&state, u"Comment on line 3"_qs, false, 60, u"Comment now"_qs, {}, {}, {}, &window);
        layout->addWidget(composer);
        layout->addStretch(1);
        window.resize(700, 260);
        window.show();
        const QImage image = picture(window);
        const QRect editor = deviceRect(composer->editor());
        const QPoint centre = editor.center();
        const int limit = int(40 * screenScale());
        QList<QPoint> edges;
        for (const QPoint step : { QPoint(0, -1), QPoint(0, 1), QPoint(-1, 0), QPoint(1, 0) }) {
            const std::optional<QPoint> edge = firstOther(image, centre, step, base, 2 * limit + editor.width() / 2);
            ASSERT_TRUE(edge) << where() << ", offset " << offset;
            EXPECT_TRUE(near(image.pixel(*edge), border))
                << "border " << describe(image.pixel(*edge)) << " " << where() << ", offset " << offset << ", step "
                << step.x() << "," << step.y();
            edges.append(*edge);
        }
        // Each side runs unbroken between the rounded corners.
        const int top = edges[0].y(), bottom = edges[1].y(), left = edges[2].x(), right = edges[3].x();
        const int corner = int(8 * screenScale());
        int gaps = 0;
        for (int x = left + corner; x <= right - corner; ++x)
            gaps += !near(image.pixel(x, top), border) + !near(image.pixel(x, bottom), border);
        for (int y = top + corner; y <= bottom - corner; ++y)
            gaps += !near(image.pixel(left, y), border) + !near(image.pixel(right, y), border);
        EXPECT_EQ(gaps, 0) << where() << ", offset " << offset;
    }
}

// The line under the description and the top line of the first file's card meet: no row of
// the background between them, whatever fraction of a device pixel they start at.
TEST_F(HairlineTest, TheDescriptionLineMeetsTheFirstFileCard)
{
    FakePR fake;
    fake.id = u"PR_lines"_qs;
    fake.number = 7;
    fake.author = u"alice"_qs;
    github.setDashboard(u"me"_qs, {}, { fake });
    github.serveDiff(fake, FakeGitHub::diff(2, u"changed"));
    startedModel();
    const QColor line = Palette::over(Palette::separator(), Palette::windowBackground());
    for (int offset = 0; offset < 4; ++offset) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, offset, 0, 0);
        auto *view = new PRDetailView(model.get(), pr(fake.id), {}, &window);
        layout->addWidget(view);
        window.resize(1000, 600);
        window.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->detail()->files().isEmpty(); }));
        const QImage image = picture(window);
        const QRect pane = deviceRect(view->diffPane()->viewport());
        const int x = pane.center().x();
        // From a few rows above the pane's top down into the card: one run of line rows.
        QList<bool> rows;
        for (int y = pane.top() - int(4 * screenScale()); y < pane.top() + int(4 * screenScale()); ++y)
            rows.append(near(image.pixel(x, y), line));
        std::string seen;
        for (int y = pane.top() - int(4 * screenScale()); y < pane.top() + int(4 * screenScale()); ++y)
            seen += std::to_string(y) + ":" + describe(image.pixel(x, y)) + " ";
        const qsizetype first = rows.indexOf(true);
        const qsizetype last = rows.lastIndexOf(true);
        ASSERT_GE(first, 0) << where() << ", offset " << offset;
        EXPECT_EQ(rows.mid(first, last - first + 1).count(false), 0)
            << "a gap between the lines " << where() << ", offset " << offset << ", pane top " << pane.top() << ": "
            << seen;
        EXPECT_GE(last - first + 1, 2) << where() << ", offset " << offset;
    }
}

// The popover's outline has one opaque colour at every scale, one hairline wide.
TEST_F(HairlineTest, ThePopoverOutlineKeepsItsColour)
{
    Popover popover;
    popover.setFixedSize(220, 140);
    popover.show();
    const QImage image = picture(popover);
    const QColor fill = popover.palette().color(QPalette::Window);
    const QColor outline = Palette::over(Palette::separator(), fill);
    const int width = std::max(1, int(std::floor(screenScale())));
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    const QPoint middle(image.width() / 2, image.height() / 2);
    const struct
    {
        QPoint edge;
        QPoint inward;
    } sides[] = { { QPoint(middle.x(), 0), QPoint(0, 1) }, { QPoint(middle.x(), bottom), QPoint(0, -1) },
        { QPoint(0, middle.y()), QPoint(1, 0) }, { QPoint(right, middle.y()), QPoint(-1, 0) } };
    for (const auto &side : sides) {
        for (int i = 0; i < width; ++i)
            EXPECT_TRUE(near(image.pixel(side.edge + i * side.inward), outline))
                << describe(image.pixel(side.edge + i * side.inward)) << " " << where();
        EXPECT_TRUE(near(image.pixel(side.edge + width * side.inward), fill))
            << describe(image.pixel(side.edge + width * side.inward)) << " " << where();
    }
}

}
