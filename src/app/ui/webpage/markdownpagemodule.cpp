// The page module's entry, which the views look up by name when they make their first page.

#include "markdownpageview.h"
#include "markdownwebview.h"
#include "pageframe.h"
#include "windowsystem.h"

extern "C" Q_DECL_EXPORT MarkdownPageView *nimbrelMakeMarkdownPage(QWidget *parent)
{
    // Where nothing shows, the page is a child widget as any other: pictures of the window
    // (QWidget::grab) hold it, which they cannot where it is a window of its own.
    if (!WindowSystem::showsWindows())
        return new MarkdownWebView(parent);
    auto *view = new MarkdownWebView;
    view->setFrame(new PageFrame(view, parent));
    return view;
}
