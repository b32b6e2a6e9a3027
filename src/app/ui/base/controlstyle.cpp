/*
 * Wraps a base style and corrects a few of its results: rims and disabled button text on dark
 * palettes, padding in buttons, and the time at which overflow icons load. Each override lets the
 * base style do the main work, then paints over it, widens its size or hands it an altered copy of
 * the option. Size and drawing depend on each other: the room sizeFromContents() adds to a tool
 * button is the room drawControl() takes off again at its sides.
 */
#include "controlstyle.h"

#include "lazyicons.h"
#include "palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOption>

namespace {

// Room added on each side of a push button's text.
constexpr int buttonPadding = 8;

// A tool button that shows its icon and its text side by side: the base style puts the icon
// against the frame.
bool besideIcon(const QStyleOptionToolButton &option)
{
    return option.toolButtonStyle == Qt::ToolButtonTextBesideIcon && !option.icon.isNull() && !option.text.isEmpty();
}

// The rim of a round indicator, as Fusion places it.
QPainterPath radioRim(const QRect &rect)
{
    QPainterPath circle;
    const QPointF centre = rect.center() + QPoint(1, 1);
    // Makes an odd diameter so that the circle is centred on a pixel. A width of 14 gives centre 7
    // and radius 15 / 2 - 1 = 6.5, hence a rim from 0.5 to 13.5; a width of 13 gives radius 5.5.
    const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
    circle.addEllipse(centre, radius, radius);
    return circle;
}

}

ControlStyle::ControlStyle(QStyle *base)
    : QProxyStyle(base)
{ }

QColor ControlStyle::outline(const QPalette &palette)
{
    // Reads the active group whatever the control's state; drawPrimitive() does the dimming for
    // disabled controls itself.
    QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    text.setAlphaF(Palette::isDark(palette) ? 0.42 : 0.30);
    return text;
}

void ControlStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    // The base style paints first, so that the rim lands on top of its darker outline.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // A light palette keeps the base style's outlines; a dark one gets rims that show.
    if (!Palette::isDark(option->palette))
        return;
    const bool enabled = option->state & State_Enabled;
    QColor rim = outline(option->palette);
    // Fades the rim along with the control: on a dark palette the opacity goes from 0.42 to about
    // 0.25.
    if (!enabled)
        rim.setAlphaF(rim.alphaF() * 0.6);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(rim, 1));
    switch (element) {
    case PE_IndicatorRadioButton:
        painter->drawPath(radioRim(option->rect));
        break;
    case PE_IndicatorCheckBox:
        // The inset of half a pixel puts the centre of the one-pixel pen on pixel centres, so the
        // line stays sharp and inside the rectangle. The text frames below do the same.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        break;
    case PE_FrameLineEdit:
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        break;
    case PE_Frame:
        // Only text views: other frames (lists, panes) stay as the base style draws them.
        if (widget && (widget->inherits("QPlainTextEdit") || widget->inherits("QTextEdit")))
            painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    default:
        break;
    }
    painter->restore();
}

QColor ControlStyle::disabledButtonText(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::ButtonText);
    const QColor button = palette.color(QPalette::Active, QPalette::Button);
    // The share of the way from the button's colour to the text's. On a dark palette, a channel of
    // 0.2 on the button and 0.9 in the text gives 0.2 + 0.7 * 0.55 = 0.585. The result is opaque,
    // since it is mixed here and not through alpha.
    const qreal strength = Palette::isDark(palette) ? 0.55 : 0.45;
    return QColor::fromRgbF(button.redF() + (text.redF() - button.redF()) * strength,
        button.greenF() + (text.greenF() - button.greenF()) * strength,
        button.blueF() + (text.blueF() - button.blueF()) * strength);
}

void ControlStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element == CE_PushButtonLabel && button && !(option->state & State_Enabled)
        && Palette::isDark(option->palette)) {
        // The option is const and belongs to the caller, so the colour is changed in a copy that
        // lives for this call.
        QStyleOptionButton legible = *button;
        legible.palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledButtonText(option->palette));
        return QProxyStyle::drawControl(element, &legible, painter, widget);
    }
    const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (element == CE_ToolButtonLabel && tool && besideIcon(*tool)) {
        QStyleOptionToolButton inset = *tool;
        // Moves icon and text in from both edges. The label still has its full room because
        // sizeFromContents() made the button wider by the same 16 pixels.
        inset.rect.adjust(buttonPadding, 0, -buttonPadding, 0);
        return QProxyStyle::drawControl(element, &inset, painter, widget);
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize ControlStyle::sizeFromContents(
    ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    // A push button with only an icon keeps the base size.
    if (type == CT_PushButton && button && !button->text.isEmpty())
        result.rwidth() += 2 * buttonPadding;
    const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    // Has to use the same test as drawControl(): a button inset there but not widened here would
    // have its text squeezed.
    if (type == CT_ToolButton && tool && besideIcon(*tool))
        result.rwidth() += 2 * buttonPadding;
    return result;
}

QIcon ControlStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    const bool overflow = icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton;
    // A request that carries an option is answered at once, as the deferred call below keeps no
    // option and passes null.
    if (!overflow || option)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The icon may be asked for long after this call, when the style or the widget is gone. The
    // guarded pointers then read as null: without the style the icon is empty, and without the
    // widget the base style gets a null one.
    return LazyIcons::deferred(
        [style = QPointer<const ControlStyle>(this), icon, widget = QPointer<const QWidget>(widget)] {
            // Names the base class explicitly, because a plain call would come back to this
            // override and defer again instead of loading the icon.
            return style ? style->QProxyStyle::standardIcon(icon, nullptr, widget) : QIcon();
        });
}
