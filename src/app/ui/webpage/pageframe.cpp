#include "pageframe.h"

#include <QChildEvent>
#include <QVBoxLayout>
#include <QWindow>

PageFrame::PageFrame(QWidget *page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Qt decides a native window's surface when it makes it, from the widgets inside: the page
    // gets its native window once the web view has the widget it draws with (with its first
    // load), so that its surface is OpenGL from the start and the page's window is never
    // replaced either. Until then there is nothing to show.
    if (page->findChild<QWidget *>())
        embed();
    else
        page->installEventFilter(this);
}

PageFrame::~PageFrame()
{
    // The page goes first, and its native window with it, while its container still holds it.
    delete m_page;
}

bool PageFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::ChildAdded
        && static_cast<QChildEvent *>(event)->child()->isWidgetType()) {
        m_page->removeEventFilter(this);
        // Once the child is made.
        QMetaObject::invokeMethod(this, &PageFrame::embed, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void PageFrame::embed()
{
    // At the frame's size from its first frame on.
    m_page->resize(size());
    m_page->winId();
    layout()->addWidget(QWidget::createWindowContainer(m_page->windowHandle(), this));
}
