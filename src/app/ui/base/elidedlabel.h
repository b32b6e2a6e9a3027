#pragma once

#include <QWidget>

// One line of outside text, cut when it does not fit (in the middle by default, so that both
// ends stay visible); the whole text is its tooltip.
class ElidedLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ElidedLabel(QString text, QWidget *parent = nullptr, Qt::TextElideMode mode = Qt::ElideMiddle);

    void setText(QString text);

    const QString &text() const { return m_text; }
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Qt::TextElideMode m_mode;
};
