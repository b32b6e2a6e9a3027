#include "markdownpages.h"

#include "markdownpageview.h"
#include "uilog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>

#include <dlfcn.h>

// Qt's global share context, which it makes at start when Qt::AA_ShareOpenGLContexts is set
// then (exported by QtGui, declared in its private headers).
QOpenGLContext *qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace MarkdownPages {

namespace {

constexpr char entryName[] = "nimbrelMakeMarkdownPage";

// The web engine draws in OpenGL contexts shared with one global context. Qt makes that context
// in the application object's constructor when asked to, which costs every start the loading
// of the graphics drivers; made here, as Qt would have made it, it costs only the first page.
void shareGraphicsContexts()
{
    if (qt_gl_global_share_context())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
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

MarkdownPageView *make(QWidget *parent)
{
    static const MakeMarkdownPage entry = [] {
        shareGraphicsContexts();
        return loadEntry();
    }();
    return entry ? entry(parent) : nullptr;
}

}
