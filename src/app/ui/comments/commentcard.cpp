#include "commentcard.h"

#include "palette.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The rounded panel with its fill, tint, border and soft shadow.
class CardPanel : public QWidget
{
public:
    CardPanel(QColor tint, QWidget *parent)
        : QWidget(parent)
        , m_tint(tint)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5);
        QPainterPath shadow;
        shadow.addRoundedRect(card.translated(0, 2), 14, 14);
        painter.fillPath(shadow, QColor(0, 0, 0, 15));
        QPainterPath path;
        path.addRoundedRect(card, 14, 14);
        painter.fillPath(path, Palette::controlBackground());
        if (m_tint.alpha() > 0)
            painter.fillPath(path, m_tint);
        painter.setPen(QPen(Palette::withAlpha(Palette::separator(), 0.6), 1));
        painter.drawPath(path);
    }

private:
    QColor m_tint;
};

} // namespace

CommentCard::CommentCard(int inset, QColor tint, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(inset, 6, 16, 6);
    outer->setSpacing(0);
    m_panel = new CardPanel(tint, this);
    m_panel->setMaximumWidth(760);
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(m_panel, 1, Qt::AlignLeft | Qt::AlignTop);
    m_content = new QVBoxLayout(m_panel);
    m_content->setContentsMargins(12, 12, 12, 14);
    m_content->setSpacing(10);
}

QPushButton *makeLinkButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(TextStyle::font(TextStyle::Style::caption));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; text-align: left; }")
                              .arg(Palette::accent().name()));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}
