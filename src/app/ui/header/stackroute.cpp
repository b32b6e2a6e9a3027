/*
 * Builds the stack strip once, in the constructor, from the stack it is given: a caption line
 * above a row of capsules joined by connectors. A capsule holds its own copy of its entry and
 * paints from that copy, so a changed stack needs a new strip. The shown pull request is
 * recognised by comparing ids, both for its place in the caption and for the capsule's look.
 * Clicks on the other capsules go to the model as a new selection; the strip does not restyle
 * itself.
 */
#include "stackroute.h"

#include "appmodel.h"
#include "devicepixels.h"
#include "labels.h"
#include "linkbutton.h"
#include "palette.h"
#include "plaintext.h"
#include "symbols.h"
#include "textstyle.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QColor dotColor(CheckState state)
{
    // None and skipped leave the switch and share the neutral colour below.
    switch (state) {
    case CheckState::success:
        return Palette::green();
    case CheckState::pending:
        return Palette::orange();
    case CheckState::failure:
        return Palette::red();
    case CheckState::none:
    case CheckState::skipped:
        break;
    }
    return Palette::secondaryColor();
}

// One stop: the checks dot, "#number" and, with conflicts, the warning mark; a prominent
// capsule for the shown pull request, a bordered one for the others.
class Stop : public QAbstractButton
{
public:
    Stop(const PRStack::Entry &entry, bool current, QWidget *parent)
        : QAbstractButton(parent)
        , m_entry(entry)
    {
        setObjectName(current ? QStringLiteral("currentStop") : QStringLiteral("stop"));
        setText(QStringLiteral("#") + QString::number(entry.pr.number));
        // Painting reads this property back through isCurrent().
        setProperty("current", current);
        setFocusPolicy(Qt::NoFocus);
        // Fixed both ways, so the capsule keeps its size hint and the stretch at the route's end
        // takes the spare width.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        PlainText::setToolTip(this, QString::number(entry.position) + QStringLiteral(". ") + entry.pr.title);
    }

    bool isCurrent() const { return property("current").toBool(); }

    QSize sizeHint() const override
    {
        // These widths repeat the steps of paintEvent() and must change with them: 10 padding, 7
        // dot, 5 gap, text, 10 padding. With text 30 wide and a font 16 high that is 62 by 24; the
        // conflict mark adds a gap of 5 and a square of 12, giving 79.
        const QFontMetrics metrics(font());
        int width = 10 + 7 + 5 + metrics.horizontalAdvance(text()) + 10;
        if (m_entry.pr.hasConflicts())
            width += 5 + metrics.height() - 4;
        return { width, metrics.height() + 8 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the height as radius turns both ends into half circles.
        const qreal radius = height() / 2.0;
        QColor text = Palette::primary();
        if (isCurrent()) {
            DevicePixels::panel(painter, rect(), radius, Palette::accent(), Palette::accent());
            text = palette().color(QPalette::HighlightedText);
        } else {
            // Pressed is tested before hovered, since a pressed stop is normally under the pointer
            // too.
            const qreal strength = isDown() ? 0.16 : underMouse() ? 0.1 : 0.06;
            DevicePixels::panel(painter, rect(), radius, Palette::withAlpha(Palette::primary(), strength),
                Palette::withAlpha(Palette::primary(), 0.18));
        }
        qreal x = 10;
        painter.setPen(Qt::NoPen);
        painter.setBrush(dotColor(m_entry.pr.checks.state));
        painter.drawEllipse(QRectF(x, height() / 2.0 - 3.5, 7, 7));
        x += 7 + 5;
        const QFontMetrics metrics(font());
        painter.setPen(text);
        painter.setFont(font());
        painter.drawText(
            QRectF(x, 0, metrics.horizontalAdvance(this->text()) + 1, height()), Qt::AlignVCenter, this->text());
        x += metrics.horizontalAdvance(this->text()) + 5;
        if (m_entry.pr.hasConflicts()) {
            const int size = metrics.height() - 4;
            Symbols::paint(&painter, QRectF(x, (height() - size) / 2.0, size, size),
                QStringLiteral("exclamationmark.triangle.fill"), Palette::red());
        }
    }

private:
    PRStack::Entry m_entry;
};

class Connector : public QWidget
{
public:
    explicit Connector(QWidget *parent)
        : QWidget(parent)
    {
        // The route has no spacing, so these 14 points are the whole distance between two stops
        // and the line touches both.
        setFixedSize(14, 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::quaternary());
    }
};

}

qsizetype StackRoute::place(const PRStack &stack, const QString &current)
{
    // The first entry with the id wins: for ids a, b, c and current b the loop stops at i = 1 and
    // returns 2.
    for (qsizetype i = 0; i < stack.entries.size(); ++i) {
        if (stack.entries[i].pr.id == current)
            return i + 1;
    }
    return 0;
}

QString StackRoute::placeText(const PRStack &stack, const QString &current)
{
    return QString::number(place(stack, current)) + QStringLiteral(" of ") + QString::number(stack.entries.size())
        + QStringLiteral(" \u00B7 ") + stack.title();
}

StackRoute::StackRoute(AppModel *model, PRStack stack, QString current, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *caption = new QHBoxLayout;
    caption->setSpacing(6);
    const QColor secondary = Palette::secondary();
    QFont captionFont = TextStyle::font(TextStyle::Style::caption2, QFont::DemiBold);
    caption->addWidget(Labels::symbol(QStringLiteral("square.stack.3d.up.fill"), 11, secondary, this));
    // A copy, so that the letter spacing stays off the plan link, which uses captionFont below.
    QFont kerned = captionFont;
    kerned.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    auto *word = PlainText::label(QStringLiteral("STACK"), this);
    word->setFont(kerned);
    caption->addWidget(word);
    auto *placeLabel = PlainText::label(placeText(stack, current), this);
    placeLabel->setObjectName(QStringLiteral("stackPlace"));
    placeLabel->setFont(TextStyle::font(TextStyle::Style::caption2));
    caption->addWidget(placeLabel);
    Labels::tinted(word, secondary);
    Labels::tinted(placeLabel, secondary);
    if (const std::optional<QUrl> plan = stack.ampArtifactURL()) {
        auto *link = new LinkButton(QStringLiteral("Plan"), *plan, {}, this);
        link->setObjectName(QStringLiteral("stackPlan"));
        link->setFont(captionFont);
        caption->addWidget(link);
    }
    caption->addStretch(1);
    layout->addLayout(caption);

    auto *route = new QHBoxLayout;
    route->setSpacing(0);
    const QFont stopFont = TextStyle::font(TextStyle::Style::callout, QFont::Medium);
    for (const PRStack::Entry &entry : stack.entries) {
        // Positions count from 1, so the first stop gets no connector and three stops get two.
        if (entry.position >= 2)
            route->addWidget(new Connector(this), 0, Qt::AlignVCenter);
        auto *stop = new Stop(entry, entry.pr.id == current, this);
        stop->setFont(stopFont);
        // The current stop gets no handler, so a click on it does nothing.
        if (entry.pr.id != current) {
            // Copied because the handler outlives the constructor's own stack, in which the entry
            // lives.
            const QString id = entry.pr.id;
            // With the model as context the connection ends when the model is destroyed, so the
            // captured pointer is not used after that.
            connect(stop, &QAbstractButton::clicked, model, [model, id] { model->setSelection(id); });
        }
        route->addWidget(stop, 0, Qt::AlignVCenter);
    }
    route->addStretch(1);
    layout->addLayout(route);
}
