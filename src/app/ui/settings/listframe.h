#pragma once

#include <QWidget>

// A list with a bar of buttons under it, framed as one: a hairline around both and one between
// them, all in the separator colour, the colour of the bar's own divider too (see divider()).
// The frame is drawn here rather than by the style, whose frame and line colours differ from
// each other and from palette to palette.
class ListFrame : public QWidget
{
    Q_OBJECT

public:
    ListFrame(QWidget *list, QWidget *bar, QWidget *parent = nullptr);

    // A vertical hairline `height` high in the frame's colour, to set between the bar's buttons.
    static QWidget *divider(int height, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_bar;
};
