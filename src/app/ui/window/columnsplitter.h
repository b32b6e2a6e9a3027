#pragma once

#include <QSplitter>

// The review window's two columns, the sidebar beside the detail column, which the user can
// resize by the handle between them. Where the window is narrower than both columns' minimum
// widths (a tiling compositor may make it so, or the user), the sidebar gives way: it hides
// until there is room for it again, so that the detail column and its header's actions stay
// whole. The splitter's minimum is the detail column's.
class ColumnSplitter : public QSplitter
{
    Q_OBJECT

public:
    ColumnSplitter(QWidget *sidebar, QWidget *detail, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the sidebar shows beside the detail column (it hides where both do not fit).
    bool sidebarShown() const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows the sidebar where both columns fit, and hides it where they do not.
    void fitColumns();

    QWidget *m_sidebar;
    QWidget *m_detail;
};
