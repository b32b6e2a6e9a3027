/*
 * Measures and paints a fixed table: a headline, then a row per PRShortcut case with its title at
 * the left and its key caps at the right edge. sizeHint, titleArea and paintEvent work from the
 * same constants and font metrics without sharing a stored layout, so a change to the spacing has
 * to suit all three. Whether a command is available is not stored either: each paint asks the
 * model, and the model's signals only schedule a repaint.
 */
#include "shortcuthintspanel.h"

#include "appmodel.h"
#include "devicepixels.h"
#include "palette.h"
#include "textstyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int minimumWidth = 250;
constexpr int margin = 16;
constexpr int spacing = 8;
constexpr int titleGap = 16;
constexpr int capSize = 22;
constexpr int capSpacing = 3;
constexpr int capPadding = 10;

int rowHeight()
{
    return capSize;
}

QString headlineText()
{
    return QStringLiteral("Keyboard Shortcuts");
}

QStringList caps(PRShortcut shortcut)
{
    return { QStringLiteral("Ctrl"), QStringLiteral("Shift"), QString(PRShortcuts::key(shortcut).toUpper()) };
}

QFont capFont()
{
    return TextStyle::fixed(12);
}

// The padding counts both sides together, and capSize is the least width: text 8 wide gives
// max(22, 18) = 22, text 24 wide gives 34.
int capWidth(const QFontMetrics &metrics, const QString &cap)
{
    return qMax(capSize, metrics.horizontalAdvance(cap) + capPadding);
}

// The key caps of a row side by side.
int capsWidth(PRShortcut shortcut)
{
    const QFontMetrics metrics(capFont());
    int width = 0;
    for (const QString &cap : caps(shortcut))
        width += capWidth(metrics, cap) + capSpacing;
    // The loop adds a gap after every cap, so the last one comes off again: caps of 34, 40 and 22
    // give 105 - 3 = 102.
    return width - capSpacing;
}

// Wide enough for every title on one line beside its caps, and for the headline.
int panelWidth()
{
    const QFontMetrics body(TextStyle::font(TextStyle::Style::body));
    int content = QFontMetrics(TextStyle::font(TextStyle::Style::headline)).horizontalAdvance(headlineText());
    for (const PRShortcut shortcut : EnumCases<PRShortcut>::all)
        content = qMax(content, body.horizontalAdvance(PRShortcuts::title(shortcut)) + titleGap + capsWidth(shortcut));
    // Content 200 wide needs 232 with its margins and gets the minimum of 250; content 230 wide
    // gets 262.
    return qMax(minimumWidth, content + 2 * margin);
}

}

ShortcutHintsPanel::ShortcutHintsPanel(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    // Clicks and hovering go to whatever lies beneath the panel.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Its size is measured where it is placed, when it first shows: measuring loads fonts a
    // start need not wait for.
    connect(model, &AppModel::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(model, &AppModel::dashboardChanged, this, qOverload<>(&QWidget::update));
}

QRect ShortcutHintsPanel::titleArea(PRShortcut shortcut) const
{
    const int headline = QFontMetrics(TextStyle::font(TextStyle::Style::headline)).height();
    const auto &all = EnumCases<PRShortcut>::all;
    // The row number is the case's place in EnumCases, the same order in which paintEvent draws.
    const int row = int(std::find(all.begin(), all.end(), shortcut) - all.begin());
    // With a headline 20 high the first row starts at 16 + 20 + 8 = 44 and the next at 74.
    const int y = margin + headline + spacing + row * (rowHeight() + spacing);
    const int capsLeft = width() - margin - capsWidth(shortcut);
    // In a panel 250 wide with caps of 102, capsLeft is 132 and the title gets 132 - 16 - 16 =
    // 100.
    return { margin, y, capsLeft - titleGap - margin, rowHeight() };
}

QSize ShortcutHintsPanel::sizeHint() const
{
    const int headline = QFontMetrics(TextStyle::font(TextStyle::Style::headline)).height();
    const int rows = int(EnumCases<PRShortcut>::all.size());
    // Each row counts with the gap above it, so no gap is left over below the last: three rows
    // under a headline of 20 take 32 + 20 + 90 = 142.
    return { panelWidth(), margin * 2 + headline + rows * (rowHeight() + spacing) };
}

void ShortcutHintsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DevicePixels::panel(painter, rect(), 16, Palette::windowBackground(), Palette::separator());

    const QFont headline = TextStyle::font(TextStyle::Style::headline);
    const int headlineHeight = QFontMetrics(headline).height();
    painter.setFont(headline);
    painter.setPen(Palette::primary());
    painter.drawText(
        QRect(margin, margin, width() - 2 * margin, headlineHeight), Qt::AlignLeft | Qt::AlignVCenter, headlineText());

    const QFont body = TextStyle::font(TextStyle::Style::body);
    const QFont cap = capFont();
    const QFontMetrics capMetrics(cap);
    for (const PRShortcut shortcut : EnumCases<PRShortcut>::all) {
        // The painter keeps its opacity, so it is set anew for each row and covers both caps and
        // title. Once the model is gone, every row is dimmed.
        painter.setOpacity(m_model && m_model->canPerform(shortcut) ? 1.0 : 0.4);
        const QRect title = titleArea(shortcut);
        int x = width() - margin;
        const QStringList keys = caps(shortcut);
        // Caps are laid from the right edge leftwards, hence the reverse order: the last cap ends
        // at the margin, and x moves left by each cap's width and gap.
        for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
            const int w = capWidth(capMetrics, *it);
            x -= w;
            const QRectF capRect(x, title.top(), w, capSize);
            DevicePixels::panel(
                painter, capRect, 5, Palette::withAlpha(Palette::primary(), 0.06), Palette::separator());
            painter.setFont(cap);
            painter.setPen(Palette::primary());
            painter.drawText(capRect, Qt::AlignCenter, *it);
            x -= capSpacing;
        }
        painter.setFont(body);
        painter.setPen(Palette::primary());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(body).elidedText(PRShortcuts::title(shortcut), Qt::ElideRight, title.width()));
    }
}
