#pragma once

#include <QPointer>
#include <QWidget>

class AppModel;
class QLabel;

// A small note at the top of the sidebar while the model holds a message (a failed refresh)
// over a dashboard it still shows: the message and when the dashboard was last brought up to
// date. It goes away when a refresh succeeds. Without a dashboard the detail column shows the
// message instead.
class RefreshErrorBanner : public QWidget
{
    Q_OBJECT

public:
    explicit RefreshErrorBanner(AppModel *model, QWidget *parent = nullptr);

    QString message() const;
    QString lastUpdate() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void restyle();
    void drawIcon();

    QPointer<AppModel> m_model;
    QLabel *m_icon;
    QLabel *m_message;
    QLabel *m_lastUpdate;
    bool m_restyling = false;
    bool m_iconStale = true;
};
