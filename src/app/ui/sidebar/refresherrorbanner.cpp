/*
 * Mirrors the model's error in a note of two labels and an icon. Three model signals lead to
 * follow, which decides whether the banner shows and fills in the texts. A palette change leads to
 * restyle, which recolours the labels and marks the icon stale; drawIcon then runs at once if the
 * banner is visible, otherwise from showEvent. The constructor calls both once, because signals
 * report only later changes.
 */
#include "refresherrorbanner.h"

#include "appmodel.h"
#include "devicepixels.h"
#include "lastupdate.h"
#include "palette.h"
#include "plaintext.h"
#include "symbols.h"
#include "textstyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int iconSize = 14;
// A message longer than this shows its start; the tooltip holds the whole text.
constexpr qsizetype shownLength = 240;

}

RefreshErrorBanner::RefreshErrorBanner(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_icon(new QLabel(this))
    , m_message(PlainText::label(QString(), this))
    , m_lastUpdate(PlainText::label(QString(), this))
{
    setObjectName(QStringLiteral("refreshError"));
    m_message->setObjectName(QStringLiteral("refreshErrorMessage"));
    m_lastUpdate->setObjectName(QStringLiteral("refreshErrorLastUpdate"));
    m_message->setWordWrap(true);
    m_message->setFont(TextStyle::font(TextStyle::Style::caption));
    m_lastUpdate->setFont(TextStyle::font(TextStyle::Style::caption));
    m_icon->setFixedSize(iconSize, iconSize);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_message);
    texts->addWidget(m_lastUpdate);
    layout->addLayout(texts, 1);

    connect(model, &AppModel::errorChanged, this, &RefreshErrorBanner::follow);
    connect(model, &AppModel::dashboardChanged, this, &RefreshErrorBanner::follow);
    connect(model, &AppModel::lastRefreshChanged, this, &RefreshErrorBanner::follow);
    restyle();
    follow();
}

QString RefreshErrorBanner::message() const
{
    return m_message->text();
}

QString RefreshErrorBanner::lastUpdate() const
{
    // isHidden tells whether follow hid this label itself; isVisible would also be false whenever
    // the banner or a parent is not on screen.
    return m_lastUpdate->isHidden() ? QString() : m_lastUpdate->text();
}

void RefreshErrorBanner::follow()
{
    const std::optional<QString> &error = m_model ? m_model->error() : std::nullopt;
    // A set error implies a live model, so the pointer needs no second test here.
    setVisible(error && m_model->dashboard());
    // The labels keep their last texts while there is no error, so message() can still return the
    // previous one.
    if (!error)
        return;
    // Exactly 240 UTF-16 units are shown whole; 241 become the first 240 and an ellipsis.
    const bool cut = error->size() > shownLength;
    PlainText::set(m_message, cut ? error->left(shownLength) + QStringLiteral("…") : *error);
    // The empty string removes a tooltip left by an earlier, longer message.
    setToolTip(cut ? PlainText::toolTip(*error) : QString());
    const QString last = LastUpdate::text(m_model->lastRefresh(), m_model->now());
    m_lastUpdate->setText(last);
    m_lastUpdate->setVisible(!last.isEmpty());
}

void RefreshErrorBanner::restyle()
{
    // While this is set, changeEvent ignores palette changes, so the setPalette calls below cannot
    // start another restyle.
    m_restyling = true;
    // The icon is drawn when the banner shows: most starts never show it.
    m_iconStale = true;
    if (isVisible())
        drawIcon();
    QPalette message = m_message->palette();
    message.setColor(QPalette::WindowText, Palette::primary());
    m_message->setPalette(message);
    QPalette last = m_lastUpdate->palette();
    last.setColor(QPalette::WindowText, Palette::secondary());
    m_lastUpdate->setPalette(last);
    m_restyling = false;
    update();
}

void RefreshErrorBanner::drawIcon()
{
    m_iconStale = false;
    // The size is in logical pixels: at a device pixel ratio of 2 the icon is rendered for 28 by
    // 28 device pixels.
    m_icon->setPixmap(Symbols::tinted(QStringLiteral("exclamationmark.triangle"), Palette::orange())
                          .pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
}

void RefreshErrorBanner::showEvent(QShowEvent *event)
{
    // Covers both the first show and a palette change that came while the banner was hidden.
    if (m_iconStale)
        drawIcon();
    QWidget::showEvent(event);
}

void RefreshErrorBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_restyling)
        restyle();
}

void RefreshErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DevicePixels::panel(
        painter, rect(), 6, Palette::withAlpha(Palette::orange(), 0.10), Palette::withAlpha(Palette::orange(), 0.35));
}
