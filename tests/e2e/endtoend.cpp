/*
 * Runs the application as a separate process and watches it from outside, through X command line
 * tools and its error channel. A start first serves the sample data, then builds an environment
 * inside the test's folder, launches the program and polls until a window shows. Window ids travel
 * as the text xdotool prints, and the geometry functions parse such text into rectangles.
 */
#include "endtoend.h"

#include <QDir>

#include <algorithm>

QRect geometryOf(const Desktop &desktop, const QString &window)
{
    // Moving an edge keeps the size and setting a size keeps the top left corner, so the lines may
    // come in any order. Without matching lines the rectangle stays empty, with width 0.
    QRect frame;
    for (const QString &line : desktop.xdotool({ u"getwindowgeometry"_qs, u"--shell"_qs, window }).split(u'\n')) {
        const QString value = line.section(u'=', 1);
        if (line.startsWith(u"X="_qs))
            frame.moveLeft(value.toInt());
        else if (line.startsWith(u"Y="_qs))
            frame.moveTop(value.toInt());
        else if (line.startsWith(u"WIDTH="_qs))
            frame.setWidth(value.toInt());
        else if (line.startsWith(u"HEIGHT="_qs))
            frame.setHeight(value.toInt());
    }
    return frame;
}

QRect frameOf(const Desktop &desktop, const QString &window)
{
    // xwininfo's "Absolute upper-left X:  5" and so on: where the window is on screen, whoever
    // its parent is (a window manager's frame).
    QRect client;
    for (const QString &line : QString::fromUtf8(desktop.run(u"xwininfo"_qs, { u"-id"_qs, window })).split(u'\n')) {
        const int value = line.section(u':', 1).trimmed().toInt();
        if (line.contains(u"Absolute upper-left X:"_qs))
            client.moveLeft(value);
        else if (line.contains(u"Absolute upper-left Y:"_qs))
            client.moveTop(value);
        else if (line.contains(u"Width:"_qs))
            client.setWidth(value);
        else if (line.contains(u"Height:"_qs))
            client.setHeight(value);
    }
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QStringList extents
        = QString::fromUtf8(desktop.run(u"xprop"_qs, { u"-id"_qs, window, u"_NET_FRAME_EXTENTS"_qs }))
              .section(u'=', 1)
              .split(u',');
    // When the property is not set, xprop's answer has no equals sign and the split gives one
    // empty part, so the bare client area is returned.
    if (extents.size() != 4)
        return client;
    // The property's order is left, right, top, bottom, but adjusted() takes left, top, right,
    // bottom. Extents 1, 1, 20, 5 around a 300 by 200 client at (100, 100) give a 302 by 225 frame
    // at (99, 80).
    return client.adjusted(-extents[0].trimmed().toInt(), -extents[2].trimmed().toInt(), extents[1].trimmed().toInt(),
        extents[3].trimmed().toInt());
}

QStringList shownWindows(const Desktop &desktop, const QProcess &app)
{
    return desktop.xdotool({ u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(app.processId()) })
        .split(u'\n', Qt::SkipEmptyParts);
}

QString otherWindow(const Desktop &desktop, const QProcess &app, const QString &window)
{
    const QStringList shown = shownWindows(desktop, app);
    // The ids are compared as text, so `window` must be written as the search prints it. A width
    // of exactly 300 is still too small.
    const auto other = std::find_if(shown.cbegin(), shown.cend(),
        [&](const QString &id) { return id != window && geometryOf(desktop, id).width() > 300; });
    return other == shown.cend() ? QString() : *other;
}

QProcessEnvironment EndToEndTest::appEnvironment(const Desktop &desktop)
{
    return ownWorld(desktop.environment());
}

QProcessEnvironment EndToEndTest::ownWorld(QProcessEnvironment env)
{
    QDir(dir.path()).mkpath(u"run"_qs);
    // A runtime folder is meant to be open to its owner alone, as the XDG rules ask.
    QFile::setPermissions(dir.filePath(u"run"_qs), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(u"XDG_DATA_HOME"_qs, dir.filePath(u"data"_qs));
    env.insert(u"XDG_CONFIG_HOME"_qs, dir.filePath(u"config"_qs));
    env.insert(u"XDG_RUNTIME_DIR"_qs, dir.filePath(u"run"_qs));
    env.insert(u"HOME"_qs, dir.path());
    env.insert(u"NIMBREL_GITHUB_API_URL"_qs, githubServer.url().toString());
    env.insert(u"NIMBREL_GITHUB_TOKEN"_qs, u"ghp_test"_qs);
    // Tokens from the shell that runs the tests must not reach the application beside the test's
    // own.
    env.remove(u"GH_TOKEN"_qs);
    env.remove(u"GITHUB_TOKEN"_qs);
    return env;
}

QString EndToEndTest::startOnSample(const Desktop &desktop, QProcess &app, bool logUi)
{
    // The data is served before the process starts, since the application may ask for it at once.
    SampleDashboard::serve(github);
    QProcessEnvironment env = appEnvironment(desktop);
    // The application logs as it does for its users unless the test asks for the views' log.
    if (logUi)
        env.insert(u"QT_LOGGING_RULES"_qs, u"nimbrel.ui.debug=true"_qs);
    else
        env.remove(u"QT_LOGGING_RULES"_qs);
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
    if (!app.waitForStarted())
        return {};
    // The review window is the application's first visible window; its title may already name
    // the pull request it shows.
    QString window;
    TestSupport::waitUntil([&] {
        window = desktop.xdotool({ u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(app.processId()) });
        return !window.isEmpty();
    });
    // The search can print several ids, one per line, and the first is taken. After a timeout this
    // is empty, which callers check.
    return window.section(u'\n', 0, 0);
}

qsizetype Log::count(const QString &line)
{
    // Reading empties the process's buffer, so the text is gathered in m_text and each count
    // covers everything read so far.
    m_text += QString::fromUtf8(m_app.readAllStandardError());
    return m_text.count(line);
}

bool Log::reaches(const QString &line, qsizetype times)
{
    // `times` is a total, not an increase: to wait for one more line after a count of 2, pass 3.
    // More may arrive between two polls, hence at least.
    return TestSupport::waitUntil([&] { return count(line) >= times; }, 15000);
}
