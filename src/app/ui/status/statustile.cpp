/*
 * Draws a header status as a clickable capsule and builds the statuses for checks and Linear
 * issues. A status enters through `setStatus`, which the constructor uses too, so the accessible
 * name, tooltip, layout and picture follow from one place. `sizeHint` and `paintEvent` repeat the
 * same font and symbol arithmetic and must stay in step. The builders keep no state and leave the
 * tooltip unset, so a tile showing their result falls back to its title.
 */
#include "statustile.h"

#include "palette.h"
#include "plaintext.h"
#include "symbols.h"
#include "textstyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 5;
constexpr int symbolGap = 5;

QFont tileFont()
{
    return TextStyle::font(TextStyle::Style::callout, QFont::Medium);
}
}

StatusTile::StatusTile(QString title, StatusInfo info, QWidget *parent)
    : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Neither a click nor the Tab key moves the keyboard focus to a tile.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setStatus(std::move(title), std::move(info));
}

void StatusTile::setStatus(QString title, StatusInfo info)
{
    m_title = std::move(title);
    m_info = std::move(info);
    // The button's own text is never set, since the tile paints itself; this gives assistive tools
    // the status to read.
    setAccessibleName(m_info.text);
    PlainText::setToolTip(this, m_info.help.value_or(m_title));
    updateGeometry();
    update();
}

QSize StatusTile::sizeHint() const
{
    const QFontMetrics metrics(tileFont());
    // With a line height of 16 and a text 60 wide, the symbol is 14 and the tile 20 + 14 + 5 + 60
    // = 99 by 26.
    const int symbol = metrics.height() - 2;
    return { horizontalPadding * 2 + symbol + symbolGap + metrics.horizontalAdvance(m_info.text),
        metrics.height() + verticalPadding * 2 };
}

QSize StatusTile::minimumSizeHint() const
{
    return sizeHint();
}

void StatusTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabling fades the symbol and text only; the wash below takes the full status colour and
    // gets stronger while the button is pressed.
    const QColor color = isEnabled() ? m_info.qcolor() : Palette::withAlpha(m_info.qcolor(), 0.6);
    const QRectF box = QRectF(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, Palette::withAlpha(m_info.qcolor(), isDown() ? 0.22 : 0.12));
    const QFontMetrics metrics(tileFont());
    const int symbol = metrics.height() - 2;
    const QRectF symbolRect(horizontalPadding, box.center().y() - symbol / 2.0, symbol, symbol);
    Symbols::paint(&painter, symbolRect, m_info.symbol, color);
    painter.setFont(tileFont());
    painter.setPen(color);
    // Runs to the tile's right edge, so the right padding serves as slack: a slightly narrow tile
    // uses it up before the text is cut.
    const QRectF textRect(
        symbolRect.right() + symbolGap, 0, box.width() - symbolRect.right() - symbolGap, box.height());
    // The conversion to int drops fractions, and the added 1 keeps a text that just fits from
    // being shortened.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(m_info.text, Qt::ElideRight, int(textRect.width()) + 1));
}

namespace HeaderStatus {

// Gives symbol and colour with an empty text, which `checks` fills in. The symbols match
// `Status::checkGlyph` except for `none`, which is a dashed circle here.
StatusInfo checkState(CheckState state)
{
    switch (state) {
    case CheckState::none:
        return { QString(), QStringLiteral("circle.dashed"), StatusColor::secondary, std::nullopt };
    case CheckState::skipped:
        return { QString(), QStringLiteral("minus.circle"), StatusColor::secondary, std::nullopt };
    case CheckState::success:
        return { QString(), QStringLiteral("checkmark.circle.fill"), StatusColor::green, std::nullopt };
    case CheckState::pending:
        return { QString(), QStringLiteral("clock.fill"), StatusColor::orange, std::nullopt };
    case CheckState::failure:
        return { QString(), QStringLiteral("xmark.circle.fill"), StatusColor::red, std::nullopt };
    }
    return {};
}

StatusInfo checks(const CheckSummary &summary)
{
    StatusInfo info = checkState(summary.state);
    info.text = Status::checksText(summary);
    return info;
}

StatusInfo linear(const LinearIssue &issue)
{
    StatusInfo info;
    info.text = issue.identifier + QStringLiteral(" \u00B7 ") + issue.priorityLabel + QStringLiteral(" \u00B7 ")
        + issue.state.name;
    // Only the symbol and colour are taken over, because the priority label is already part of the
    // text. Other priorities get a neutral symbol, so the tile always has one.
    if (const std::optional<StatusInfo> priority = Status::linearPriority(issue)) {
        info.symbol = priority->symbol;
        info.color = priority->color;
    } else {
        info.symbol = QStringLiteral("minus.square");
        info.color = StatusColor::secondary;
    }
    return info;
}

QString linearTitle(const LinearIssue &issue)
{
    return issue.identifier + QStringLiteral(": ") + issue.title;
}

}
