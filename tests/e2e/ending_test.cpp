#include "endtoend.h"

#include <QFileInfo>
#include <QSettings>

#include <csignal>

namespace {

struct EndSignal
{
    int number;
    const char *name;
};

// What a session's end sends, and the two that a terminal sends.
constexpr EndSignal endSignals[] { { SIGTERM, "SIGTERM" }, { SIGINT, "SIGINT" }, { SIGHUP, "SIGHUP" } };

class EndingTest : public EndToEndTest
{
protected:
    // The process ends as Quit ends it: soon, with 0, its lock and its socket gone. The fake
    // GitHub answers meanwhile.
    void expectEndedAsQuitDoes(QProcess &app)
    {
        ASSERT_TRUE(TestSupport::waitUntil([&] { return app.state() == QProcess::NotRunning; }, 15000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"run/nimbrel.lock"_qs)));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"run/nimbrel.sock"_qs)));
    }

    // The drafts of every pull request in the settings file, as the next start reads them.
    QString savedDrafts()
    {
        const QSettings file(dir.filePath(u"config/Nimbrel/Nimbrel.conf"_qs), QSettings::IniFormat);
        QString drafts;
        for (const QString &key : file.allKeys()) {
            if (key.startsWith(u"drafts."_qs))
                drafts += file.value(key).toString();
        }
        return drafts;
    }
};

TEST_F(EndingTest, TheSignalsOfASessionsEndQuitAsQuitDoes)
{
    Desktop desktop;
    if (desktop.display.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox and xdotool are needed";
    for (const EndSignal &signal : endSignals) {
        SCOPED_TRACE(signal.name);
        QProcess app;
        ASSERT_FALSE(startOnSample(desktop, app).isEmpty());
        ::kill(pid_t(app.processId()), signal.number);
        expectEndedAsQuitDoes(app);
        stop(app);
    }
}

// The application adds a draft and at once gets the signal: the draft's write is finished
// before the process ends.
TEST_F(EndingTest, ADraftAddedJustBeforeTheSignalIsThereAtTheNextStart)
{
    Desktop desktop;
    if (desktop.display.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox and xdotool are needed";
    SampleDashboard::serve(github);
    for (const EndSignal &signal : endSignals) {
        SCOPED_TRACE(signal.name);
        const QString text = u"Written just before %1"_qs.arg(QString::fromLatin1(signal.name));
        QProcess app;
        app.setProcessEnvironment(appEnvironment(desktop));
        app.start(QStringLiteral(END_PROBE), { QString::number(signal.number), text });
        expectEndedAsQuitDoes(app);
        stop(app);
        EXPECT_TRUE(app.readAllStandardOutput().contains("drafted"));
        EXPECT_TRUE(savedDrafts().contains(text));
    }
}

enum class QuitFrom { settings, panel };

// Ctrl+Q quits from the application's other windows as from the review window; and no
// Ctrl press is told of on the error channel unless the logging rules ask for it.
TEST_F(EndingTest, CtrlQQuitsFromTheSettingsWindowAndFromThePanel)
{
    Desktop desktop;
    if (desktop.display.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox and xdotool are needed";
    for (const QuitFrom from : { QuitFrom::settings, QuitFrom::panel }) {
        SCOPED_TRACE(from == QuitFrom::settings ? "settings" : "panel");
        QProcess app;
        const QString window = startOnSample(desktop, app);
        ASSERT_FALSE(window.isEmpty());
        // The other window, opened from the review window's keys or its menu.
        QString other;
        for (int attempt = 0; attempt < 10 && other.isEmpty(); ++attempt) {
            desktop.xdotool({ u"windowactivate"_qs, u"--sync"_qs, window });
            if (from == QuitFrom::settings)
                desktop.xdotool({ u"key"_qs, u"ctrl+comma"_qs });
            else {
                desktop.xdotool({ u"mousemove"_qs, u"--window"_qs, window, u"24"_qs, u"10"_qs, u"click"_qs, u"1"_qs });
                desktop.xdotool({ u"key"_qs, u"Down"_qs, u"Return"_qs });
            }
            TestSupport::waitUntil([&] { return !(other = otherWindow(desktop, app, window)).isEmpty(); }, 2000);
        }
        ASSERT_FALSE(other.isEmpty());
        if (from == QuitFrom::settings)
            desktop.xdotool({ u"windowactivate"_qs, u"--sync"_qs, other });
        desktop.xdotool({ u"key"_qs, u"ctrl+q"_qs });
        expectEndedAsQuitDoes(app);
        stop(app);
        EXPECT_FALSE(app.readAllStandardError().contains("Ctrl held alone"));
    }
}

}
