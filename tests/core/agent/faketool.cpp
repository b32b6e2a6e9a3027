/*
 * Builds shell scripts below a temporary HOME and reads back what they noted when they were run.
 * install turns a Tool into script text and writes it as an executable; the script, once started,
 * fills a folder under record/ that bears its name, and the getters read the files there. All
 * notes but the done file are written before the first step prints. Since notes are kept by name,
 * a second run of the same tool overwrites those of the first.
 */
#include "faketool.h"

#include <QFile>

#include <stdexcept>

namespace {

// Every byte as an octal escape, for a printf format.
QByteArray octalEscaped(const QByteArray &bytes)
{
    // The cast to uchar keeps bytes above 0x7F from becoming negative numbers: a line feed gives
    // \012 and 0xE2 gives \342. As no byte stays literal, a quote or percent sign in the output
    // means nothing to the shell or to printf.
    QByteArray out;
    for (char byte : bytes)
        out += '\\' + QByteArray::number(uchar(byte), 8).rightJustified(3, '0');
    return out;
}

QByteArray script(const QString &recordFolder, const FakeHome::Tool &tool)
{
    // Arguments end in a zero byte because they may contain line feeds themselves. cat reads to
    // the end of standard input, so no step prints before the starter has closed that input.
    QByteArray text = "#!/bin/sh\nrec='" + recordFolder.toUtf8()
        + "'\nmkdir -p \"$rec\"\n"
          "for a in \"$@\"; do printf '%s\\000' \"$a\"; done > \"$rec/argv\"\n"
          "printf '%s' \"$PATH\" > \"$rec/path\"\n"
          "pwd -P > \"$rec/cwd\"\n"
          "cat > \"$rec/stdin\"\n";
    for (const FakeHome::Step &step : tool.steps) {
        text += "printf '" + octalEscaped(step.output) + "'\n";
        if (step.pauseAfter > 0)
            text += "sleep " + QByteArray::number(step.pauseAfter) + '\n';
    }
    // Comes after the last pause, so a tool that still sleeps has no done file yet.
    text += "echo done > \"$rec/done\"\nexit " + QByteArray::number(tool.exitCode) + '\n';
    return text;
}

}

FakeHome::FakeHome()
    : m_previousHome(qgetenv("HOME"))
{
    // Checked before HOME is changed, because a constructor that throws gets no destructor call to
    // put it back.
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    qputenv("HOME", m_dir.path().toUtf8());
}

FakeHome::~FakeHome()
{
    qputenv("HOME", m_previousHome);
}

void FakeHome::install(const QString &folder, const QString &name, const Tool &tool) const
{
    writeFile(folder + u'/' + name, script(path() + u"/record/" + name, tool), true);
}

void FakeHome::writeFile(const QString &relativePath, const QByteArray &content, bool executable) const
{
    const QString file = path() + u'/' + relativePath;
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
        throw std::runtime_error("cannot write a fake tool");
    out.close();
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
        | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions runnable = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    out.setPermissions(executable ? readable | runnable : readable);
}

QByteArray FakeHome::record(const QString &name, const QString &what) const
{
    // A missing file and an empty one give the same empty result.
    QFile file(path() + u"/record/" + name + u'/' + what);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FakeHome::recordedArguments(const QString &name) const
{
    QStringList arguments;
    // Arguments a and b are stored as a, zero, b, zero, which splits into three pieces, the last
    // one empty. A missing record splits into a single empty piece, so the list returned is then
    // empty.
    for (const QByteArray &argument : record(name, u"argv"_qs).split('\0'))
        arguments.append(QString::fromUtf8(argument));
    arguments.removeLast(); // after the last terminator
    return arguments;
}

QString FakeHome::recordedPath(const QString &name) const
{
    return QString::fromUtf8(record(name, u"path"_qs));
}

QString FakeHome::recordedWorkingFolder(const QString &name) const
{
    // Drops the line feed that pwd prints after the folder.
    return QString::fromUtf8(record(name, u"cwd"_qs)).trimmed();
}

QByteArray FakeHome::recordedInput(const QString &name) const
{
    return record(name, u"stdin"_qs);
}

bool FakeHome::finished(const QString &name) const
{
    return QFile::exists(path() + u"/record/" + name + u"/done");
}
