/*
 * Colours a label by calling its stored tone function and writing the result into the label's own
 * palette, again on each palette change that comes from outside.
 */
#include "tonelabel.h"

#include "palette.h"
#include "textstyle.h"

#include <QEvent>

ToneLabel::ToneLabel(const QString &text, Tone tone, QWidget *parent)
    : QLabel(parent)
    , m_tone(std::move(tone))
{
    setTextFormat(Qt::PlainText);
    setText(text);
    restyle();
}

ToneLabel *ToneLabel::caption(const QString &text, QWidget *parent)
{
    auto *label = new ToneLabel(text, &Palette::secondary, parent);
    label->setFont(TextStyle::font(TextStyle::Style::caption));
    label->setWordWrap(true);
    return label;
}

void ToneLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_restyling)
        restyle();
}

void ToneLabel::restyle()
{
    // setPalette() sends this label a PaletteChange of its own; the flag stops changeEvent() from
    // re-entering here.
    m_restyling = true;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, m_tone());
    setPalette(colours);
    m_restyling = false;
}
