#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

// A page that shows an HTML fragment GitHub rendered from markdown and reports the content's
// height. The web engine's view implements it in the page module, which the application loads
// when the first page is made (see MarkdownPages), so that the engine costs nothing at start.
// The view belongs to its parent widget: it is never deleted through this interface.
class MarkdownPageView
{
public:
    // The view itself, to lay out, name and size.
    virtual QWidget *widget() = 0;
    // Loads a page for a fragment unless it is the one shown.
    virtual void setFragment(const QString &html) = 0;
    virtual const QString &fragment() const = 0;
    // Whether the page of the current fragment failed (its render process ended, or it
    // reported no height in time).
    virtual bool hasFailed() const = 0;
    // Calls `reported` with each height the page reports (CSS pixels) and `failed` when its page
    // fails, while `context` lives.
    virtual void observe(QObject *context, std::function<void(double height)> reported, std::function<void()> failed)
        = 0;

protected:
    ~MarkdownPageView() = default;
};

// The page module's entry: a new view under `parent`.
using MakeMarkdownPage = MarkdownPageView *(*)(QWidget *parent);
