/*
 * Measures, paints and runs the button that asks an agent to resolve merge conflicts, both for
 * rows that paint it themselves and for the widget. The widget keeps its title in the button text,
 * takes its size and look from the same functions as the rows, and hands a click to run(). A
 * change of agent in the model leads to a new title, tooltip and size.
 */
#include "fixwithagent.h"

#include "agentaction.h"
#include "appmodel.h"
#include "palette.h"
#include "plaintext.h"
#include "symbols.h"
#include "textstyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// Both size() and paint() take their measures from here, so the capsule and its contents agree.
struct Form
{
    QFont font;
    int horizontalPadding;
    int verticalPadding;
    int symbol; // 0 for none
};

Form form(bool compact)
{
    if (compact)
        return { TextStyle::font(TextStyle::Style::caption2, QFont::DemiBold), 7, 2, 0 };
    const QFont font = TextStyle::font(TextStyle::Style::caption, QFont::Medium);
    // The symbol follows the font: a text height of 15 gives a symbol of 12.
    return { font, 9, 3, QFontMetrics(font).height() - 3 };
}

constexpr int symbolGap = 4;

// One text for each agent, at the agent's place in its cases.
template<class Make>
std::array<QString, EnumCases<Harness>::all.size()> forEachAgent(Make make)
{
    std::array<QString, EnumCases<Harness>::all.size()> texts;
    // The enum value is the index, both here and in the lookups; at() throws if a value lies
    // outside the array.
    for (const Harness agent : EnumCases<Harness>::all)
        texts.at(std::size_t(agent)) = make(agent);
    return texts;
}

}

namespace FixWithAgent {

QString title(Harness harness)
{
    // Made once for each agent: every row of a list holds the same text.
    static const auto titles
        = forEachAgent([](Harness agent) -> QString { return QStringLiteral("Fix with ") + Harnesses::name(agent); });
    return titles.at(std::size_t(harness));
}

QString toolTip(Harness harness)
{
    static const auto tips = forEachAgent([](Harness agent) -> QString {
        return QStringLiteral("Merge conflicts: ask ") + Harnesses::name(agent) + QStringLiteral(" to resolve them");
    });
    return tips.at(std::size_t(harness));
}

QSize size(const QString &title, bool compact)
{
    const Form f = form(compact);
    const QFontMetrics metrics(f.font);
    // With a symbol of 12, a title 80 wide and a text height of 15, the full form is 18 + 16 + 80
    // = 114 wide and 15 + 6 = 21 high.
    const int symbol = f.symbol > 0 ? f.symbol + symbolGap : 0;
    return { f.horizontalPadding * 2 + symbol + metrics.horizontalAdvance(title),
        metrics.height() + f.verticalPadding * 2 };
}

void paint(QPainter *painter, QPoint origin, const QString &title, bool compact, bool pressed)
{
    const Form f = form(compact);
    const QSize box = size(title, compact);
    const QRectF rect(origin, box);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // A radius of half the height makes the ends half circles.
    capsule.addRoundedRect(rect, box.height() / 2.0, box.height() / 2.0);
    const QColor fill = pressed ? Palette::accent().darker(120) : Palette::accent();
    painter->fillPath(capsule, fill);
    qreal x = rect.left() + f.horizontalPadding;
    if (f.symbol > 0) {
        Symbols::paint(painter, QRectF(x, rect.center().y() - f.symbol / 2.0, f.symbol, f.symbol),
            QStringLiteral("sparkles"), Qt::white);
        x += f.symbol + symbolGap;
    }
    painter->setFont(f.font);
    painter->setPen(Qt::white);
    painter->drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->restore();
}

void run(AppModel *model, const PullRequest &pr)
{
    if (model)
        model->runAgent(Agent::Action::fixConflicts, pr, QString());
}

}

FixWithAgentButton::FixWithAgentButton(AppModel *model, PullRequest pr, bool compact, QWidget *parent)
    : QAbstractButton(parent)
    , m_model(model)
    , m_pr(std::move(pr))
    , m_compact(compact)
{
    // The layout must not stretch the button, since the capsule is painted at its own size and not
    // at the widget's.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    retitle();
    if (model)
        connect(model, &AppModel::harnessChanged, this, &FixWithAgentButton::retitle);
    // The pull request is read at the click, so one set later through setPullRequest() is the one
    // used.
    connect(this, &QAbstractButton::clicked, this, [this] { FixWithAgent::run(m_model, m_pr); });
}

void FixWithAgentButton::retitle()
{
    // Without a model, or once it is destroyed, the title still needs an agent, so a fixed one
    // stands in.
    const Harness harness = m_model ? m_model->harness() : Harness::amp;
    setText(FixWithAgent::title(harness));
    PlainText::setToolTip(this, FixWithAgent::toolTip(harness));
    // The width depends on the agent's name, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QSize FixWithAgentButton::sizeHint() const
{
    return FixWithAgent::size(text(), m_compact);
}

void FixWithAgentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FixWithAgent::paint(&painter, QPoint(0, 0), text(), m_compact, isDown());
}
