#pragma once

#include <QAbstractButton>
#include <QUrl>

// A link in a view: its text (verbatim) in the accent colour, optionally after a symbol,
// underlined under the pointer. Given an address, a click opens it in the browser; without
// one it is an action that the owner connects to clicked().
class LinkButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit LinkButton(QString text, QWidget *parent = nullptr);
    LinkButton(QString text, QUrl url, QString symbol = {}, QWidget *parent = nullptr);

    const QUrl &url() const { return m_url; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QUrl m_url;
    QString m_symbol;
};
