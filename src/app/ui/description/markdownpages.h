#pragma once

class MarkdownPageView;
class QWidget;

// Where description pages come from: the page module, which holds the web engine, is loaded the
// first time a page is made (from the executable's folder, or the installed library folder),
// and stays loaded. A process that links the module already has its pages at hand.
namespace MarkdownPages {

// What the pages' web engine needs of the process before its application object is made: Qt's
// OpenGL contexts shared (the shared one is made as the engine starts, not at start-up), and its
// diagnostics quiet unless QT_LOGGING_RULES asks for them.
void prepareProcess();

// A new page view under `parent`; null when the module cannot be loaded (the description then
// shows as plain text).
MarkdownPageView *make(QWidget *parent);

}
