#pragma once

#include <QColor>
#include <QLabel>

#include <functional>

// A plain-text label drawn in one of the palette's derived colours (the secondary style, red),
// recomputed whenever the palette changes, so it follows light and dark.
class ToneLabel : public QLabel
{
    Q_OBJECT

public:
    using Tone = std::function<QColor()>;

    ToneLabel(const QString &text, Tone tone, QWidget *parent = nullptr);

    // A caption: the caption text style in the secondary style, wrapping onto as many lines as
    // it needs.
    static ToneLabel *caption(const QString &text, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    Tone m_tone;
    bool m_restyling = false;
};
