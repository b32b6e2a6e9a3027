#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The centred empty-state view: a large symbol, a title and an optional description, all
// shown verbatim.
class EmptyState : public QWidget
{
    Q_OBJECT

public:
    // The room kept free on every side of the content.
    static constexpr int margin = 24;

    explicit EmptyState(QWidget *parent = nullptr);

    void set(const QString &symbol, const QString &title, const QString &description = {});
    QString title() const;
    QFont titleFont() const;
    QString description() const;

    // Short texts on one line, long ones at a readable width: what the state asks for when it
    // is shown at its own size. Given less, it wraps its texts within the width it has.
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QString m_symbol;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_description;
};
