/*
 * Lays out a single agent run as a rounded floating panel: a spinner or state icon, the message,
 * at times a link to the session, and a close button. The run is stored at construction and has no
 * setter, so a new state is shown by making a new banner. The constructor picks the child widgets
 * from the state, and the size methods then let the wrapped message decide the height. Painting
 * draws only the panel behind these children.
 */
#include "agentrunbanner.h"

#include "claudecode.h"
#include "devicepixels.h"
#include "labels.h"
#include "linkbutton.h"
#include "palette.h"
#include "plaintext.h"
#include "spinner.h"
#include "symbols.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {
constexpr int bannerWidth = 640;
}

QString AgentRunBanner::text(const AgentRun &run)
{
    const QString agent = Harnesses::name(run.harness);
    switch (run.state.kind) {
    case AgentRun::State::Kind::running:
        return QStringLiteral("Sending to ") + agent + QStringLiteral(": ") + run.title;
    case AgentRun::State::Kind::sent:
        return QStringLiteral("Sent to ") + agent + QStringLiteral(": ") + run.title;
    case AgentRun::State::Kind::opened:
        return QStringLiteral("Opened ") + QString::fromUtf16(ClaudeCode::webHost) + QStringLiteral("/code")
            + QStringLiteral(" with the prompt filled in. Press Send there to start the session.");
    case AgentRun::State::Kind::failed:
        return run.state.message;
    }
    // The switch has no default, so a compiler can warn when a new kind is not handled; this line
    // only serves a value outside the listed ones.
    return {};
}

AgentRunBanner::AgentRunBanner(AppModel *, AgentRun run, std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , m_run(std::move(run))
{
    setObjectName(QStringLiteral("agentRunBanner"));
    // The corners outside the rounded panel stay unpainted, so that what lies behind the banner
    // shows there.
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumWidth(bannerWidth);
    setFont(TextStyle::font(TextStyle::Style::callout));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 9, 8, 9);
    layout->setSpacing(8);

    const auto kind = m_run.state.kind;
    if (kind == AgentRun::State::Kind::running) {
        layout->addWidget(new Spinner(14, this));
    } else {
        // Starts from the look of a sent run; the opened and failed states replace the symbol and
        // the colour below.
        QString symbol = QStringLiteral("checkmark.circle.fill");
        QColor color = Palette::green();
        if (kind == AgentRun::State::Kind::opened) {
            symbol = QStringLiteral("safari");
            color = Palette::secondaryColor();
        } else if (kind == AgentRun::State::Kind::failed) {
            symbol = QStringLiteral("xmark.octagon.fill");
            color = Palette::red();
        }
        QLabel *icon = Labels::symbol(symbol, 16, color, this);
        icon->setObjectName(QStringLiteral("stateSymbol"));
        layout->addWidget(icon, 0, Qt::AlignVCenter);
    }
    auto *message = PlainText::label(text(m_run), this);
    m_message = message;
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    // A failure text can be long, so it may be selected for copying and is held to three lines:
    // with a line spacing of 17 pixels the limit is 17 * 3 + 2 = 53.
    if (kind == AgentRun::State::Kind::failed) {
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        message->setMaximumHeight(message->fontMetrics().lineSpacing() * 3 + 2);
    }
    layout->addWidget(message, 1);
    // The session address is optional and is dereferenced here, so the check for it has to stay in
    // the condition.
    if (kind == AgentRun::State::Kind::sent && m_run.state.sessionURL) {
        auto *open = new LinkButton(
            QStringLiteral("Open ") + Harnesses::sessionNoun(m_run.harness), *m_run.state.sessionURL, {}, this);
        open->setObjectName(QStringLiteral("openSession"));
        open->setFont(font());
        layout->addWidget(open);
    }
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("dismiss"));
    close->setAutoRaise(true);
    close->setIcon(Symbols::tinted(QStringLiteral("xmark"), Palette::secondary()));
    close->setIconSize(QSize(10, 10));
    close->setFixedSize(22, 22);
    // The callback is copied into the lambda. The test matters because calling an empty
    // std::function throws.
    connect(close, &QToolButton::clicked, this, [dismiss] {
        if (dismiss)
            dismiss();
    });
    layout->addWidget(close, 0, Qt::AlignVCenter);
}

QSize AgentRunBanner::sizeHint() const
{
    // As wide as the message on one line allows, at most the banner's width; as tall as the
    // message needs at that width.
    int line = 0;
    // Takes the widest of the message's own lines, measured unwrapped, because the size hint of a
    // word-wrapped label does not tell how wide its text would like to be.
    for (const QString &part : m_message->text().split(QLatin1Char('\n')))
        line = std::max(line, m_message->fontMetrics().horizontalAdvance(part));
    // What the margins, the icon, the buttons and the spacing take up, found as the layout's hint
    // less the label's share. If that is 90, a line of 300 pixels gives a width of 392, while a
    // line of 900 is cut to 640 and wraps.
    const int others = QWidget::sizeHint().width() - m_message->sizeHint().width();
    const int width = std::min(bannerWidth, others + line + 2);
    return { width, heightForWidth(width) };
}

bool AgentRunBanner::hasHeightForWidth() const
{
    // Makes a surrounding layout ask heightForWidth(), without which a wrapped message would not
    // get the extra height it needs.
    return true;
}

int AgentRunBanner::heightForWidth(int width) const
{
    // The banner is never laid out wider than its maximum, so a larger offer is measured at that
    // maximum; otherwise the height would be too small for the wrapped text.
    return layout()->heightForWidth(std::min(width, bannerWidth));
}

void AgentRunBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.96);
    // Half the height makes the ends full semicircles, up to a radius of 22: a banner 40 high gets
    // 20, and one 60 high gets 22 and looks like a rounded box.
    DevicePixels::panel(painter, rect(), std::min(height() / 2.0, 22.0), fill, Palette::separator());
}
