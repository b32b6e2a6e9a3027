#include "prrowpainter.h"

#include "clampedtext.h"
#include "fixwithagent.h"
#include "palette.h"
#include "statuspill.h"
#include "textstyle.h"

#include <QCache>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int glyphSize = 12;
constexpr int glyphFrame = glyphSize + 2;
constexpr int glyphSpacing = 7;
constexpr int lineSpacing = 1;
constexpr int detailSpacing = 4;
constexpr int pillSpacing = 4;
constexpr int titleSpacing = 6;
constexpr int minimumTitleWidth = 60;

QFont titleFont()
{
    return TextStyle::font(TextStyle::Style::callout, QFont::Medium);
}

QFont detailFont(bool bold = false)
{
    return TextStyle::font(TextStyle::Style::caption2, bold ? QFont::DemiBold : QFont::Normal);
}

// The title broken into at most `maxLines` lines of `width`, the last one elided; kept for the
// rows painted again and again while a list scrolls.
QStringList titleLines(const QString &title, int width, int maxLines)
{
    static QCache<QString, QStringList> cache(4000);
    const QString key = QString::number(width) + QLatin1Char('/') + QString::number(maxLines) + QLatin1Char('/')
        + TextStyle::font(TextStyle::Style::callout).key() + QLatin1Char('/') + title;
    if (const QStringList *kept = cache.object(key))
        return *kept;
    const QStringList lines = ClampedText::lines(title, titleFont(), width, maxLines);
    cache.insert(key, new QStringList(lines));
    return lines;
}

QString counts(const PullRequest &pr, bool added)
{
    return added ? QStringLiteral("+") + QString::number(pr.additions)
                 : QString(QChar(0x2212)) + QString::number(pr.deletions);
}

// Whether a full row's title takes a second line at `width`, as the line breaking that draws it
// decides: a row measured by this always holds its title as drawn. Lists ask this of every row,
// so a sum of cached character widths (or the shaped width, for scripts that shaping changes)
// answers when it is clear of the edge; near the edge the title is broken as it is drawn, since
// a rounded width may fit where the drawn line does not.
bool wraps(const QString &title, int width)
{
    static const QFontMetricsF metrics(titleFont());
    static QHash<char16_t, qreal> advances;
    qreal sum = 0;
    qreal margin = width * 0.1;
    for (const QChar c : title) {
        if (c.isSurrogate() || c.isMark() || c.unicode() >= 0x0590) {
            sum = metrics.horizontalAdvance(title);
            margin = 1;
            break;
        }
        auto found = advances.find(c.unicode());
        if (found == advances.end())
            found = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
        sum += *found;
    }
    if (sum > width + margin)
        return true;
    if (sum < width - margin)
        return false;
    return titleLines(title, width, 2).size() > 1;
}

int pillsWidth(const QList<StatusInfo> &pills, int spacing)
{
    int width = 0;
    for (const StatusInfo &pill : pills)
        width += StatusPill::size(pill).width() + spacing;
    return width > 0 ? width - spacing : 0;
}

// Places the pills (and the fix button before them) from `x` on a line whose centre is `centreY`.
void placeBadges(PRRowPainter::Layout &result, const PRRowContent &content, const QList<StatusInfo> &pills, int x,
    int centreY, int spacing)
{
    if (content.fixable) {
        const QSize size = FixWithAgent::size(content.fixTitle, content.options.compact);
        result.fixButton = QRect(QPoint(x, centreY - size.height() / 2), size);
        x += size.width() + spacing;
    }
    for (const StatusInfo &pill : pills) {
        const QSize size = StatusPill::size(pill);
        result.pillRects.append(QRect(QPoint(x, centreY - size.height() / 2), size));
        result.pills.append(pill);
        x += size.width() + spacing;
    }
}

// The badges of a full row's pill line flowed into `width`: the fix button, then every pill,
// left to right; a badge that does not fit after another starts a new line below. Rectangles
// are relative to the top-left of the first line.
struct Flow
{
    std::optional<QRect> fixButton;
    QList<QRect> pills;
    int height = 0;
};

Flow flowBadges(const PRRowContent &content, int width)
{
    QList<QSize> sizes;
    if (content.fixable)
        sizes.append(FixWithAgent::size(content.fixTitle, false));
    for (const StatusInfo &pill : content.pills)
        sizes.append(StatusPill::size(pill));
    // Lines of badges: the index of each line's first badge and the line's height.
    QList<std::pair<int, int>> lines;
    int x = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        if (lines.isEmpty() || (x > 0 && x + sizes[i].width() > width)) {
            lines.append({ i, 0 });
            x = 0;
        }
        lines.last().second = std::max(lines.last().second, sizes[i].height());
        x += sizes[i].width() + pillSpacing;
    }
    Flow flow;
    int top = 0;
    for (int l = 0; l < lines.size(); ++l) {
        const int end = l + 1 < lines.size() ? lines[l + 1].first : int(sizes.size());
        const int centre = top + lines[l].second / 2;
        int left = 0;
        for (int i = lines[l].first; i < end; ++i) {
            const QRect rect(QPoint(left, centre - sizes[i].height() / 2), sizes[i]);
            if (content.fixable && i == 0)
                flow.fixButton = rect;
            else
                flow.pills.append(rect);
            left += sizes[i].width() + pillSpacing;
        }
        top += lines[l].second + (l + 1 < lines.size() ? pillSpacing : 0);
    }
    flow.height = top;
    return flow;
}

}

namespace PRRowPainter {

Layout layout(const PRRowContent &content, const QRect &rect, bool measureOnly)
{
    Layout result;
    const bool compact = content.options.compact;
    const int padding = compact ? 0 : 1;
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics detailMetrics(detailFont());
    const int left = rect.left() + glyphFrame + glyphSpacing;
    const int width = qMax(40, rect.right() + 1 - left);
    int y = rect.top() + padding;

    if (compact) {
        QList<StatusInfo> shown = content.pills.mid(0, content.fixable ? 1 : 2);
        const QSize button = content.fixable ? FixWithAgent::size(content.fixTitle, true) : QSize();
        const auto badgesWidth = [&] {
            const int pills = pillsWidth(shown, titleSpacing);
            return content.fixable ? button.width() + (shown.isEmpty() ? 0 : titleSpacing + pills) : pills;
        };
        // Pills that would leave the title too little room stay out; the row never runs past
        // its edge.
        while (!shown.isEmpty() && width - badgesWidth() - titleSpacing - 4 < minimumTitleWidth)
            shown.removeLast();
        const int badges = badgesWidth();
        // The line is as tall as a line with a pill, whichever pills show (as height() counts).
        const int pillHeight = content.pills.isEmpty() ? 0 : StatusPill::size(content.pills.first()).height();
        const int buttonHeight = button.height() > 0 ? button.height() : 0;
        const int lineHeight = std::max({ titleMetrics.height(), pillHeight, buttonHeight });
        const int titleWidth = qMax(20, width - badges - (badges > 0 ? titleSpacing + 4 : 0));
        if (!measureOnly)
            result.titleLines = titleLines(content.pr.title, titleWidth, 1);
        result.title = QRect(left, y + (lineHeight - titleMetrics.height()) / 2, titleWidth, titleMetrics.height());
        placeBadges(result, content, shown, left + width - badges, y + lineHeight / 2, titleSpacing);
        y += lineHeight;
    } else {
        // A title wider than the row takes a second line, and never more.
        int lines = wraps(content.pr.title, width) ? 2 : 1;
        if (!measureOnly) {
            result.titleLines = titleLines(content.pr.title, width, 2);
            lines = int(result.titleLines.size());
        }
        const int titleHeight = titleMetrics.lineSpacing() * lines;
        result.title = QRect(left, y, width, titleHeight);
        y += titleHeight;
    }
    result.glyph = QRectF(
        rect.left(), result.title.top() + titleMetrics.height() / 2.0 - glyphFrame / 2.0, glyphFrame, glyphFrame);

    y += lineSpacing;
    result.detail = QRect(left, y, width, detailMetrics.height());
    y += detailMetrics.height();

    if (!compact && (content.fixable || !content.pills.isEmpty())) {
        y += lineSpacing + 1;
        // The pills wrap within the row's width rather than run past its edge.
        const Flow flow = flowBadges(content, width);
        if (flow.fixButton)
            result.fixButton = flow.fixButton->translated(left, y);
        for (qsizetype i = 0; i < flow.pills.size(); ++i) {
            result.pillRects.append(flow.pills.at(i).translated(left, y));
            result.pills.append(content.pills.at(i));
        }
        y += flow.height;
    }
    result.height = y + padding - rect.top();
    return result;
}

int height(const PRRowContent &content, int width)
{
    // The same sums as layout(), without placing anything: lists ask this of every row.
    static const QFontMetrics titleMetrics(titleFont());
    static const int detailHeight = QFontMetrics(detailFont()).height();
    static const int pillHeight = StatusPill::size(StatusInfo { QStringLiteral("X"), {}, {}, {} }).height();
    const bool compact = content.options.compact;
    const int fixHeight = content.fixable ? FixWithAgent::size(QStringLiteral("X"), compact).height() : 0;
    if (compact) {
        const int line = std::max({ titleMetrics.height(), content.pills.isEmpty() ? 0 : pillHeight, fixHeight });
        return line + lineSpacing + detailHeight;
    }
    const int textWidth = qMax(40, width - glyphFrame - glyphSpacing);
    const int lines = wraps(content.pr.title, textWidth) ? 2 : 1;
    int total = 1 + titleMetrics.lineSpacing() * lines + lineSpacing + detailHeight + 1;
    if (content.fixable || !content.pills.isEmpty())
        total += lineSpacing + 1 + flowBadges(content, textWidth).height;
    return total;
}

bool sameHeight(const PRRowContent &a, const PRRowContent &b)
{
    if (a.options.compact != b.options.compact || a.fixable != b.fixable || a.pills.size() != b.pills.size()
        || a.pr.title != b.pr.title || a.fixTitle != b.fixTitle)
        return false;
    for (qsizetype i = 0; i < a.pills.size(); ++i) {
        if (a.pills.at(i).text != b.pills.at(i).text)
            return false;
    }
    return true;
}

}

namespace {

// One text of a row, laid out as QPainter::drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text)
// lays it out, shaped once and drawn again from its glyphs.
struct ShapedText
{
    std::unique_ptr<QTextLayout> layout;
    QRect rect; // relative to the row's top-left
    QPointF origin; // where the line is drawn, relative to the row's top-left
    bool clip = false; // whether the text reaches outside its rectangle
    // Which pen draws it.
    enum class Ink { title, secondary, removed, added } ink = Ink::secondary;
};

ShapedText shaped(QString text, const QFont &font, QPaintDevice *device, const QRect &rect, ShapedText::Ink ink)
{
    // One line: line breaks and tabs show as spaces, as drawText() shows them on one line.
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator)
            c = QLatin1Char(' ');
    }
    ShapedText result;
    result.layout = std::make_unique<QTextLayout>(text, font, device);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    result.layout->setTextOption(option);
    result.layout->setCacheEnabled(true);
    result.layout->beginLayout();
    QTextLine line = result.layout->createLine();
    qreal width = 0;
    qreal height = QFontMetricsF(font, device).height();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        width = line.naturalTextWidth();
        height = line.ascent() + line.descent();
    }
    result.layout->endLayout();
    result.rect = rect;
    result.origin = QPointF(rect.left(), rect.top() + (rect.height() - height) / 2);
    result.clip = !QRectF(rect).contains(QRectF(result.origin, QSizeF(width, height)));
    result.ink = ink;
    return result;
}

}

// A row's places and texts at one width, relative to its top-left.
struct PRRowPainter::TextCache::Entries
{
    struct Row
    {
        Layout place;
        std::vector<ShapedText> texts;
    };
    explicit Entries(int rows)
        : rows(rows)
    { }
    QCache<QString, Row> rows;
};

namespace {

using PRRowPainter::Layout;
using Row = PRRowPainter::TextCache::Entries::Row;

// Everything that places or shapes the row's texts, each field behind its length so that no
// two different rows share a key.
QString rowKey(const PRRowContent &content, int width, const QPainter *painter)
{
    QString key;
    key.reserve(256);
    const auto add = [&key](const QString &field) {
        key += QString::number(field.size());
        key += QLatin1Char(':');
        key += field;
    };
    const PRRowOptions &options = content.options;
    const PullRequest &pr = content.pr;
    add(QString::number(width) + QLatin1Char(options.compact ? 'c' : 'f') + QLatin1Char(options.showAuthor ? 'a' : '-')
        + QLatin1Char(content.fixable ? 'x' : '-') + QLatin1Char(options.position ? 'p' : '-')
        + QLatin1Char(painter->layoutDirection() == Qt::RightToLeft ? 'r' : 'l'));
    add(options.position.value_or(QString()));
    add(pr.title);
    add(pr.name());
    add(QString::number(pr.number) + QLatin1Char('/') + QString::number(pr.additions) + QLatin1Char('/')
        + QString::number(pr.deletions));
    add(pr.author);
    add(content.updated);
    add(content.fixTitle);
    for (const StatusInfo &pill : content.pills) {
        add(pill.text);
        add(pill.symbol);
        add(QString::number(int(pill.color)));
    }
    add(titleFont().key());
    add(detailFont().key());
    add(detailFont(true).key());
    add(StatusPill::font().key());
    return key;
}

// Lays the row out at the origin and shapes its texts: the title's lines, the detail line's
// segments (each elided once to the room left for it) and the counts at the right.
std::unique_ptr<Row> prepare(const PRRowContent &content, int width, QPaintDevice *device)
{
    auto row = std::make_unique<Row>();
    row->place = PRRowPainter::layout(content, QRect(0, 0, width, 1));
    const Layout &place = row->place;
    const PullRequest &pr = content.pr;

    const QFontMetrics titleMetrics(titleFont());
    int y = place.title.top();
    for (const QString &line : place.titleLines) {
        row->texts.push_back(shaped(line, titleFont(), device,
            QRect(place.title.left(), y, place.title.width(), titleMetrics.height()), ShapedText::Ink::title));
        y += titleMetrics.lineSpacing();
    }

    // The detail line: position, repository and number, author, age; the counts at the right.
    const QRect detail = place.detail;
    const QFontMetrics detailMetrics(detailFont());
    const QString added = counts(pr, true);
    const QString removed = counts(pr, false);
    const int countsWidth
        = detailMetrics.horizontalAdvance(added) + detailSpacing + detailMetrics.horizontalAdvance(removed);
    int x = detail.left();
    const int limit = detail.right() + 1 - countsWidth - detailSpacing;
    const auto segment = [&](const QString &text, const QFont &font) {
        if (x >= limit)
            return;
        const QFontMetrics metrics(font);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, limit - x);
        row->texts.push_back(shaped(
            shown, font, device, QRect(x, detail.top(), limit - x, detail.height()), ShapedText::Ink::secondary));
        x += metrics.horizontalAdvance(shown) + detailSpacing;
    };
    if (content.options.position)
        segment(*content.options.position, detailFont(true));
    segment(pr.name() + QStringLiteral(" #") + QString::number(pr.number), detailFont());
    if (content.options.showAuthor)
        segment(QStringLiteral("· ") + pr.author, detailFont());
    segment(QStringLiteral("·"), detailFont());
    segment(content.updated, detailFont());
    int right = detail.right() + 1 - detailMetrics.horizontalAdvance(removed);
    row->texts.push_back(shaped(removed, detailFont(), device,
        QRect(right, detail.top(), detail.right() + 1 - right, detail.height()), ShapedText::Ink::removed));
    right -= detailSpacing + detailMetrics.horizontalAdvance(added);
    row->texts.push_back(shaped(added, detailFont(), device,
        QRect(right, detail.top(), detailMetrics.horizontalAdvance(added), detail.height()), ShapedText::Ink::added));
    return row;
}

QColor inkColor(ShapedText::Ink ink, const PullRequest &pr)
{
    switch (ink) {
    case ShapedText::Ink::title:
        return pr.isDraft ? Palette::secondary() : Palette::primary();
    case ShapedText::Ink::secondary:
        return Palette::secondary();
    case ShapedText::Ink::removed:
        return Palette::red();
    case ShapedText::Ink::added:
        return Palette::green();
    }
    return Palette::primary();
}

void paintRow(QPainter *painter, QPoint at, const Row &row, const PRRowContent &content, bool fixPressed)
{
    const Layout &place = row.place;
    painter->save();
    CIGlyph::paint(painter, place.glyph.translated(at), content.pr.checks.state, glyphSize);
    std::optional<ShapedText::Ink> ink;
    for (const ShapedText &text : row.texts) {
        if (ink != text.ink) {
            ink = text.ink;
            painter->setPen(inkColor(text.ink, content.pr));
        }
        if (text.clip) {
            painter->save();
            painter->setClipRect(text.rect.translated(at), Qt::IntersectClip);
        }
        if (text.layout->lineCount() > 0)
            text.layout->lineAt(0).draw(painter, text.origin + at);
        if (text.clip)
            painter->restore();
    }
    if (place.fixButton)
        FixWithAgent::paint(
            painter, place.fixButton->topLeft() + at, content.fixTitle, content.options.compact, fixPressed);
    for (qsizetype i = 0; i < place.pills.size(); ++i)
        StatusPill::paint(painter, place.pillRects.at(i).topLeft() + at, place.pills.at(i));
    painter->restore();
}

}

namespace PRRowPainter {

TextCache::TextCache(int rows)
    : m_entries(std::make_unique<Entries>(rows))
{ }

TextCache::~TextCache() = default;

void TextCache::clear()
{
    m_entries->rows.clear();
}

int TextCache::size() const
{
    return int(m_entries->rows.size());
}

void paint(QPainter *painter, const QRect &rect, const PRRowContent &content, bool fixPressed)
{
    paint(painter, rect, content, fixPressed, nullptr);
}

void paint(QPainter *painter, const QRect &rect, const PRRowContent &content, bool fixPressed, TextCache *cache)
{
    const int width = rect.width();
    if (!cache) {
        paintRow(painter, rect.topLeft(), *prepare(content, width, painter->device()), content, fixPressed);
        return;
    }
    const QString key = rowKey(content, width, painter);
    Row *row = cache->m_entries->rows.object(key);
    if (!row) {
        row = prepare(content, width, painter->device()).release();
        cache->m_entries->rows.insert(key, row);
    }
    paintRow(painter, rect.topLeft(), *row, content, fixPressed);
}

bool hitsFixButton(const PRRowContent &content, const QRect &rect, QPoint point)
{
    const Layout place = layout(content, rect, true);
    return place.fixButton && place.fixButton->contains(point);
}

QString toolTipAt(const PRRowContent &content, const QRect &rect, QPoint point)
{
    const Layout place = layout(content, rect, true);
    if (place.glyph.contains(point))
        return Status::checksText(content.pr.checks);
    if (place.fixButton && place.fixButton->contains(point))
        return content.fixToolTip;
    for (qsizetype i = 0; i < place.pills.size(); ++i) {
        if (place.pillRects.at(i).contains(point))
            return place.pills.at(i).help.value_or(QString());
    }
    return {};
}

}
