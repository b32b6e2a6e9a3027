// The page module's entry, which the views look up by name when they make their first page.

#include "markdownpageview.h"
#include "markdownwebview.h"

extern "C" Q_DECL_EXPORT MarkdownPageView *nimbrelMakeMarkdownPage(QWidget *parent)
{
    return new MarkdownWebView(parent);
}
