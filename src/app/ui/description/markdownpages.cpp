#include "markdownpages.h"

#include "markdownpageview.h"
#include "uilog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace MarkdownPages {

namespace {

constexpr char entryName[] = "nimbrelMakeMarkdownPage";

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
    static const MakeMarkdownPage entry = loadEntry();
    return entry ? entry(parent) : nullptr;
}

}
