#include "commentcard.h"

#include "devicepixels.h"
#include "palette.h"
#include "plaintext.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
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
        const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -2);
        painter.fillPath(DevicePixels::roundedRect(painter, card.translated(0, 2), 14), QColor(0, 0, 0, 15));
        const QColor fill = Palette::over(m_tint, Palette::controlBackground());
        DevicePixels::panel(
            painter, card, 14, fill, Palette::over(Palette::withAlpha(Palette::separator(), 0.6), fill));
    }

private:
    QColor m_tint;
};

} // namespace

CommentCard::CommentCard(int inset, QColor tint, QWidget *parent)
    : QWidget(parent)
{
    // The card paints its own surface. Its labels take the window's text roles, as they would
    // anywhere else: in the diff's viewport, a text surface, they would take its Text role and
    // draw in it whatever colour a label was given (a caption's grey, an error's red).
    setBackgroundRole(QPalette::Window);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(inset, 6, 16, 6);
    outer->setSpacing(0);
    m_panel = new CardPanel(tint, this);
    m_panel->setMaximumWidth(760);
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(m_panel, 1);
    outer->addStretch(0);
    m_content = new QVBoxLayout(m_panel);
    m_content->setContentsMargins(12, 12, 12, 14);
    m_content->setSpacing(10);
}

void CommentCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::controlBackground());
}

CapsuleBadge::CapsuleBadge(const QString &text, QColor fill, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_fill(fill)
{
    setFont(TextStyle::font(TextStyle::Style::caption2, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CapsuleBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_text) + 12, metrics.height() + 2);
}

void CapsuleBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(path, m_fill);
    painter.setFont(font());
    painter.setPen(Palette::primary());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

QLabel *CommentCard::secondaryLabel(const QString &text, TextStyle::Style style, QWidget *parent, bool semibold)
{
    QLabel *label = PlainText::label(text, parent);
    label->setFont(semibold ? TextStyle::font(style, QFont::DemiBold) : TextStyle::font(style));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::secondary());
    label->setPalette(palette);
    return label;
}
