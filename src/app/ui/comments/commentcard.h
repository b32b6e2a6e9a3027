#pragma once

#include "textstyle.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The card that comment threads, drafts and the composer stand on: a rounded panel at most 760
// pixels wide, indented by `inset` so it lines up with the diff's text, tinted for drafts. The
// content goes into content(), a vertical stack 10 pixels apart.
class CommentCard : public QWidget
{
    Q_OBJECT

public:
    CommentCard(int inset, QColor tint, QWidget *parent = nullptr);

    QVBoxLayout *content() const { return m_content; }
    QWidget *panel() const { return m_panel; }

protected:
    // A caption in the secondary colour (semibold for titles) on the card's panel.
    static QLabel *secondaryLabel(const QString &text, TextStyle::Style style, QWidget *parent, bool semibold = false);
    // The row behind the card is the diff's background.
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_panel;
    QVBoxLayout *m_content;
};

// A small capsule with a caption ("Pending"), filled with a tint.
class CapsuleBadge : public QWidget
{
    Q_OBJECT

public:
    CapsuleBadge(const QString &text, QColor fill, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_fill;
};
