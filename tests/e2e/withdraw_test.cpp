#include "endtoend.h"
#include "writelog.h"

#include <QImage>
#include <QStandardPaths>

namespace {

using TestSupport::FakeReply;

// The centres of the withdraw buttons of a reviewers popover shown at `popover` on `screen`,
// top to bottom: the marks taller than a line in the column where the buttons stand, 27 points
// in from the popover's right edge (a mark's own light bar across its middle left in).
QList<QPoint> withdrawButtons(const QImage &screen, const QRect &popover)
{
    const int x = popover.right() - 27;
    const QColor fill = screen.pixelColor(popover.left() + popover.width() / 2, popover.top() + 6);
    QList<QPoint> centres;
    int top = -1;
    int bottom = -1;
    const auto endMark = [&] {
        if (top >= 0 && bottom - top >= 8)
            centres.append(QPoint(x, (top + bottom) / 2));
        top = -1;
    };
    for (int y = popover.top() + 6; y < popover.bottom() - 6; ++y) {
        if (std::abs(screen.pixelColor(x, y).lightness() - fill.lightness()) <= 40)
            continue;
        if (top >= 0 && y - bottom > 3)
            endMark();
        if (top < 0)
            top = y;
        bottom = y;
    }
    endMark();
    return centres;
}

}

// Under a real X server with real input, a double click on dev-b's withdraw button asks GitHub
// once to withdraw dev-b, and nobody else, though GitHub answers before the second click: when
// it refuses, and when it withdraws.
TEST_F(EndToEndTest, ADoubleClickOnAWithdrawButtonWithdrawsOnlyThatReviewer)
{
    Desktop desktop;
    if (desktop.display.isEmpty() || QStandardPaths::findExecutable(u"import"_qs).isEmpty())
        GTEST_SKIP() << "Xvfb, openbox, xdotool and ImageMagick are needed";
    FakePR m = minePR(u"M"_qs, 1);
    m.reviewers = { u"dev-b"_qs, u"acme/core"_qs };
    github.setDashboard(u"me"_qs, { m }, {});
    const QString path = FakeGitHub::pullPath(m, u"/requested_reviewers");

    QProcess app;
    app.setProcessEnvironment(appEnvironment(desktop));
    app.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
    QString window;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        window = desktop.xdotool({ u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(app.processId()) });
        return !window.isEmpty() && github.searchCount() > 0;
    }));
    window = window.section(u'\n', 0, 0);

    // The pull request is selected, and Ctrl+Shift+R opens its reviewers popover.
    QString popover;
    for (int attempt = 0; attempt < 10 && popover.isEmpty(); ++attempt) {
        desktop.xdotool({ u"windowactivate"_qs, u"--sync"_qs, window });
        desktop.xdotool({ u"mousemove"_qs, u"--window"_qs, window, u"150"_qs, u"110"_qs, u"click"_qs, u"1"_qs });
        desktop.xdotool({ u"key"_qs, u"ctrl+shift+r"_qs });
        TestSupport::waitUntil([&] { return !(popover = otherWindow(desktop, app, window)).isEmpty(); }, 2000);
    }
    ASSERT_FALSE(popover.isEmpty());
    const QRect frame = geometryOf(desktop, popover);
    QList<QPoint> buttons;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            buttons = withdrawButtons(desktop.screenshot(), frame);
            return buttons.size() >= 2;
        },
        5000))
        << "the withdraw buttons of dev-b and acme/core show";

    // A double click on dev-b's button, by a hand that runs beside the test's event loop, so
    // that the fake GitHub answers between the two clicks.
    const QPoint devB = buttons.first();
    const auto doubleClick = [&] {
        const qsizetype before = githubServer.requests("DELETE", path).size();
        desktop.xdotool({ u"mousemove"_qs, QString::number(devB.x()), QString::number(devB.y()) });
        QProcess hand;
        hand.setProcessEnvironment(desktop.environment());
        hand.start(u"xdotool"_qs, { u"click"_qs, u"--repeat"_qs, u"2"_qs, u"--delay"_qs, u"80"_qs, u"1"_qs });
        return TestSupport::waitUntil([&] { return hand.state() == QProcess::NotRunning; })
            && TestSupport::waitUntil([&] { return githubServer.requests("DELETE", path).size() > before; });
    };
    // GitHub refuses: the row stays, ready again before the second click.
    github.answer("DELETE", path, FakeReply::json(QByteArray(R"({"message":"Validation Failed"})"), 422));
    ASSERT_TRUE(doubleClick());
    // GitHub withdraws: the row goes before the second click.
    github.answer("DELETE", path, FakeReply::json(QByteArray("{}")));
    ASSERT_TRUE(doubleClick());

    // What the second click sent, it sent before the events that follow it: a click outside
    // the popover closes it, and a refresh asked after that reaches GitHub after any write.
    const qsizetype searches = github.searchCount();
    bool refreshed = false;
    for (int attempt = 0; attempt < 10 && !refreshed; ++attempt) {
        desktop.xdotool({ u"mousemove"_qs, u"--window"_qs, window, u"150"_qs, u"300"_qs, u"click"_qs, u"1"_qs });
        desktop.xdotool({ u"key"_qs, u"ctrl+r"_qs });
        refreshed = TestSupport::waitUntil([&] { return github.searchCount() > searches; }, 1000);
    }
    EXPECT_TRUE(refreshed);
    const std::string devBWithdrawn
        = "DELETE " + path.toStdString() + R"( {"reviewers":["dev-b"],"team_reviewers":[]})" + "\n";
    EXPECT_EQ(writeLog(githubServer), devBWithdrawn + devBWithdrawn);

    stop(app);
}
