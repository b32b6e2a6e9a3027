#pragma once

#include "linearissue.h"
#include "statusinfo.h"

#include <QAbstractButton>

// A capsule that shows one status of the header: its symbol and text in the status colour on
// a faint wash of it. The tooltip is the status's help, else the tile's title. A tile is a
// button so that callers can make it open something; one nobody connects does nothing.
class StatusTile : public QAbstractButton
{
    Q_OBJECT

public:
    StatusTile(QString title, StatusInfo info, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const StatusInfo &info() const { return m_info; }
    void setStatus(QString title, StatusInfo info);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    StatusInfo m_info;
};

namespace HeaderStatus {

// The checks status of a summary: its text, and symbol and colour by its state.
StatusInfo checks(const CheckSummary &summary);
// Symbol and colour of one check state.
StatusInfo checkState(CheckState state);
// A Linear issue: "ABC-12 · Urgent · In Progress", its symbol and colour by priority.
StatusInfo linear(const LinearIssue &issue);
// The Linear tile's title, its tooltip: "ABC-12: Fix login".
QString linearTitle(const LinearIssue &issue);

}
