#pragma once

#include <QLabel>

// A selectable label for outside text that wraps into at most `maxLines` lines of its own width,
// the last one ending in an ellipsis when the text is longer. Its height is always exactly that
// of the lines it shows, so a layout can neither cut it nor let it run into its neighbours; the
// whole text is its tooltip.
class ClampedLabel : public QLabel
{
    Q_OBJECT

public:
    ClampedLabel(QString text, int maxLines, QWidget *parent = nullptr);

    const QString &fullText() const { return m_text; }
    // The lines shown at the current width.
    QStringList shownLines() const { return m_lines; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();

    QString m_text;
    int m_maxLines;
    QStringList m_lines;
};
