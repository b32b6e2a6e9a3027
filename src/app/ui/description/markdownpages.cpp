#include "markdownpages.h"

#include "markdownpageview.h"
#include "uilog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QOpenGLContext>

#include <dlfcn.h>

// Qt's global share context (exported by QtGui, declared in its private headers).
QOpenGLContext *qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace MarkdownPages {

namespace {

constexpr char entryName[] = "nimbrelMakeMarkdownPage";

// Goes with the application object.
void deleteSharedContext()
{
    QOpenGLContext *context = qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
    delete context;
}

// The module's entry, from the process itself when it links the module, else from the module
// file beside the executable or in the installed library folder.
MakeMarkdownPage loadEntry()
{
    if (void *linked = dlsym(RTLD_DEFAULT, entryName))
        return reinterpret_cast<MakeMarkdownPage>(linked);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString fileName = QStringLiteral(NIMBREL_WEBPAGE_MODULE);
    const QStringList places { QDir(folder).filePath(fileName),
        QDir(folder).filePath(QStringLiteral("../" NIMBREL_INSTALL_LIBDIR "/nimbrel/") + fileName) };
    for (const QString &place : places) {
        if (!QFileInfo::exists(place))
            continue;
        QLibrary module(QDir::cleanPath(place));
        module.setLoadHints(QLibrary::PreventUnloadHint);
        if (auto entry = reinterpret_cast<MakeMarkdownPage>(module.resolve(entryName)))
            return entry;
        qCWarning(lcUi) << "the description page module did not load:" << module.errorString();
    }
    qCWarning(lcUi) << "no description page module next to" << folder;
    return nullptr;
}

}

void prepareProcess()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt makes the global share context in the application object's constructor unless one is
    // set already. Making it loads the graphics drivers, which costs every start hundreds of
    // milliseconds with a software renderer: the page module makes this one as the web engine
    // starts.
    if (!qt_gl_global_share_context()) {
        qt_gl_set_global_share_context(new QOpenGLContext);
        qAddPostRoutine(deleteSharedContext);
    }
    // The engine describes its graphics set-up at length on its first start. Rules in
    // QT_LOGGING_RULES come after these and can turn it on again.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

MarkdownPageView *make(QWidget *parent)
{
    static const MakeMarkdownPage entry = loadEntry();
    return entry ? entry(parent) : nullptr;
}

}
