#pragma once

#include <QWidget>

// Where a page shows in a window. A web view draws through OpenGL (a Quick widget inside it):
// added to a window that is already shown, it switches that window's native surface to OpenGL,
// and Qt replaces the native window of a window whose surface changes, so that the whole window
// shows blank until its first frame. Here the page is a native window of its own, embedded in
// this frame: the window around it keeps its native window and its surface.
class PageFrame : public QWidget
{
public:
    // The frame takes `page`, a widget without a parent, and deletes it with itself.
    PageFrame(QWidget *page, QWidget *parent);
    ~PageFrame() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void embed();

    QWidget *m_page;
};
