#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

// A temporary home folder (HOME points at it while the object lives) in which stand-ins for
// the agents' tools are installed: shell scripts that record how they were started, then
// print, pause and exit as told.
class FakeHome
{
public:
    struct Step
    {
        QByteArray output; // written as raw bytes
        double pauseAfter = 0; // seconds
    };

    struct Tool
    {
        QList<Step> steps;
        int exitCode = 0;
    };

    FakeHome();
    ~FakeHome();

    QString path() const { return m_dir.path(); }

    // Installs the tool `name` as an executable script in `folder` (below the home folder).
    void install(const QString &folder, const QString &name, const Tool &tool) const;
    // Writes a file below the home folder, executable or only readable.
    void writeFile(const QString &relativePath, const QByteArray &content, bool executable) const;

    // What the tool recorded: its arguments, PATH, working folder and standard input.
    QStringList recordedArguments(const QString &name) const;
    QString recordedPath(const QString &name) const;
    QString recordedWorkingFolder(const QString &name) const;
    QByteArray recordedInput(const QString &name) const;
    // Whether the tool ran to its end.
    bool finished(const QString &name) const;

private:
    QByteArray record(const QString &name, const QString &what) const;

    QTemporaryDir m_dir;
    QByteArray m_previousHome;
};
