#pragma once

#include "prstack.h"

#include <QWidget>

// A stack's header row as a widget; its "Plan" link opens the stack's Amp artifact.
class StackHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StackHeaderWidget(PRStack stack, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool overPlan(QPoint point) const;

    PRStack m_stack;
    bool m_planHovered = false;
};
