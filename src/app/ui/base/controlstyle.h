#pragma once

#include <QProxyStyle>

// The application's style: the platform's (or the given) style, with the outlines that a dark
// palette would otherwise hide drawn in a colour taken from the text. Fusion draws the rims of
// radio buttons and check boxes and the frames of text fields in the window colour darkened,
// which is all but invisible on a dark window; here they stay legible in both palettes.
class ControlStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit ControlStyle(QStyle *base = nullptr);

    // The outline of controls on this palette: the text colour at a strength that stands out
    // from both the window and the field backgrounds.
    static QColor outline(const QPalette &palette);

    // The text of a disabled button on this palette: dimmed, yet legible on the button.
    static QColor disabledButtonText(const QPalette &palette);

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override;
    void drawControl(
        ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override;
    // Push buttons with a text keep some room between the text and their edges.
    QSize sizeFromContents(
        ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const override;
    // The menu bar's overflow button is given its icon when it first shows: every menu bar asks
    // for it as it is made, and loading it is the first image read of a start.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override;
};
