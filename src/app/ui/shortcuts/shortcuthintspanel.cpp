#include "shortcuthintspanel.h"

#include "appmodel.h"
#include "palette.h"
#include "textstyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int panelWidth = 250;
constexpr int margin = 16;
constexpr int spacing = 8;
constexpr int capSize = 22;
constexpr int capSpacing = 3;

int rowHeight()
{
    return capSize;
}

QStringList caps(PRShortcut shortcut)
{
    return { QStringLiteral("Ctrl"), QStringLiteral("Shift"), QString(PRShortcuts::key(shortcut).toUpper()) };
}

}

ShortcutHintsPanel::ShortcutHintsPanel(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    connect(model, &AppModel::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(model, &AppModel::dashboardChanged, this, qOverload<>(&QWidget::update));
}

QSize ShortcutHintsPanel::sizeHint() const
{
    const int headline = QFontMetrics(TextStyle::font(TextStyle::Style::headline)).height();
    const int rows = int(EnumCases<PRShortcut>::all.size());
    return { panelWidth, margin * 2 + headline + rows * (rowHeight() + spacing) };
}

void ShortcutHintsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(panel, Palette::windowBackground());
    painter.setPen(QPen(Palette::separator(), 1));
    painter.drawPath(panel);

    const QFont headline = TextStyle::font(TextStyle::Style::headline);
    const int headlineHeight = QFontMetrics(headline).height();
    painter.setFont(headline);
    painter.setPen(Palette::primary());
    painter.drawText(QRect(margin, margin, width() - 2 * margin, headlineHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Keyboard Shortcuts"));

    const QFont body = TextStyle::font(TextStyle::Style::body);
    const QFont cap = TextStyle::fixed(12);
    const QFontMetrics capMetrics(cap);
    int y = margin + headlineHeight + spacing;
    for (const PRShortcut shortcut : EnumCases<PRShortcut>::all) {
        painter.setOpacity(m_model && m_model->canPerform(shortcut) ? 1.0 : 0.4);
        int x = width() - margin;
        const QStringList keys = caps(shortcut);
        for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
            const int w = qMax(capSize, capMetrics.horizontalAdvance(*it) + 10);
            x -= w;
            QPainterPath box;
            const QRectF capRect(x + 0.5, y + 0.5, w - 1, capSize - 1);
            box.addRoundedRect(capRect, 5, 5);
            painter.fillPath(box, Palette::withAlpha(Palette::primary(), 0.06));
            painter.setPen(QPen(Palette::separator(), 1));
            painter.drawPath(box);
            painter.setFont(cap);
            painter.setPen(Palette::primary());
            painter.drawText(capRect, Qt::AlignCenter, *it);
            x -= capSpacing;
        }
        painter.setFont(body);
        painter.setPen(Palette::primary());
        const QRect title(margin, y, x - margin - 16, rowHeight());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(body).elidedText(PRShortcuts::title(shortcut), Qt::ElideRight, title.width()));
        y += rowHeight() + spacing;
    }
}
