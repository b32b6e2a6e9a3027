#pragma once

#include "prrowcontent.h"
#include "prstack.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppModel;
class DescriptionPrefetch;

// A pull-request row as a widget, for a page laid out of widgets (the lists draw their rows
// through delegates instead): the row of one pull request, or, given its stack, the entry row
// with the rail and the position. It follows the model's dashboard, agent and Linear issues,
// prefetches the description when the pointer rests on it, and hands the fix button's click to
// the agent.
class PRRowWidget : public QWidget
{
    Q_OBJECT

public:
    PRRowWidget(AppModel *model, PullRequest pr, PRRowOptions options, QWidget *parent = nullptr);
    // The entry row of a stack of several pull requests.
    PRRowWidget(
        AppModel *model, PRStack stack, PRStack::Entry entry, bool compact, bool showAuthor, QWidget *parent = nullptr);

    const PRRowContent &content() const { return m_content; }
    DescriptionPrefetch *prefetch() const { return m_prefetch; }
    // Where the fix button is, in the widget's coordinates; absent when it is not shown.
    std::optional<QRect> fixButtonRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A plain click on the row outside the fix button.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refresh();
    QRect rowRect() const;

    QPointer<AppModel> m_model;
    PullRequest m_pr;
    PRRowOptions m_options;
    std::optional<std::pair<PRStack, PRStack::Entry>> m_stackEntry;
    PRRowContent m_content;
    DescriptionPrefetch *m_prefetch;
    bool m_fixPressed = false;
};
