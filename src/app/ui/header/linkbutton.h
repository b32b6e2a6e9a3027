#pragma once

#include <QAbstractButton>
#include <QUrl>

// A link in a view: its text (verbatim) in the accent colour, optionally after a symbol;
// a click opens the address in the browser.
class LinkButton : public QAbstractButton
{
    Q_OBJECT

public:
    LinkButton(QString text, QUrl url, QString symbol = {}, QWidget *parent = nullptr);

    const QUrl &url() const { return m_url; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QUrl m_url;
    QString m_symbol;
};
