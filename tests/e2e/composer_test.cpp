#include "endtoend.h"

#include <QSettings>

#include <csignal>

namespace {

// The two ways a session ends while the user types: Quit from the keyboard, and the desktop's
// logout, which sends SIGTERM.
enum class Ending { ctrlQ, sigterm };

class ComposerEndTest : public EndToEndTest
{
protected:
    // Starts the application (as the composer probe) on the sample dashboard, whose first pull
    // request, selected at the start, has a diff.
    void start(const Desktop &desktop, QProcess &app)
    {
        m_told.clear();
        app.setProcessEnvironment(appEnvironment(desktop));
        app.start(QStringLiteral(COMPOSER_PROBE), {});
    }

    // The last line the probe has told that starts with `start`, once there is one (empty when
    // none came in time).
    QString told(QProcess &app, const QString &start, int timeoutMs = 15000)
    {
        QString line;
        TestSupport::waitUntil(
            [&] {
                m_told += QString::fromUtf8(app.readAllStandardOutput());
                const QStringList lines = m_told.split(u'\n', Qt::SkipEmptyParts);
                for (auto it = lines.crbegin(); it != lines.crend() && line.isEmpty(); ++it) {
                    if (it->startsWith(start))
                        line = *it;
                }
                return !line.isEmpty();
            },
            timeoutMs);
        return line;
    }

    // The process ends as Quit ends it: soon, and with 0.
    static void expectEndedAsQuitDoes(QProcess &app)
    {
        ASSERT_TRUE(TestSupport::waitUntil([&] { return app.state() == QProcess::NotRunning; }, 15000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
    }

    QString settingsPath() const { return dir.filePath(u"config/Nimbrel/Nimbrel.conf"_qs); }

    QString m_told;
};

// The user clicks a line's gutter, types, and the session ends before the text was added: at
// the next start the composer is open at that line with the text.
TEST_F(ComposerEndTest, TextTypedInAComposerIsBackInItAtTheNextStart)
{
    Desktop desktop;
    if (desktop.display.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox and xdotool are needed";
    const FakePR pr = SampleDashboard::toReview().first();
    SampleDashboard::serve(github);
    github.serveDiff(pr, FakeGitHub::diff(2, u"changed"));
    github.serveComments(pr, {});
    for (const Ending ending : { Ending::ctrlQ, Ending::sigterm }) {
        SCOPED_TRACE(ending == Ending::ctrlQ ? "Ctrl+Q" : "SIGTERM");
        QFile::remove(settingsPath());
        const QString text = ending == Ending::ctrlQ ? u"Typed just before Ctrl Q"_qs : u"Typed before the logout"_qs;

        QProcess first;
        start(desktop, first);
        // The line's place settles once the page above the diff is in: click where it is now
        // until the composer opens.
        bool opened = false;
        for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
            const QStringList gutter = told(first, u"gutter "_qs).split(u' ');
            ASSERT_EQ(gutter.size(), 3);
            desktop.xdotool({ u"mousemove"_qs, gutter[1], gutter[2], u"click"_qs, u"1"_qs });
            opened = !told(first, u"focused"_qs, 2000).isEmpty();
        }
        ASSERT_TRUE(opened);
        desktop.xdotool({ u"type"_qs, u"--delay"_qs, u"10"_qs, text });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return told(first, u"composer "_qs, 0).endsWith(u'|' + text); }));
        const QString composer = told(first, u"composer "_qs);
        EXPECT_TRUE(composer.startsWith(u"composer Comment on line "_qs)) << composer.toStdString();
        if (ending == Ending::ctrlQ)
            desktop.xdotool({ u"key"_qs, u"ctrl+q"_qs });
        else
            ::kill(pid_t(first.processId()), SIGTERM);
        expectEndedAsQuitDoes(first);
        stop(first);
        const QSettings file(settingsPath(), QSettings::IniFormat);
        EXPECT_TRUE(QString::fromUtf8(file.value(AppSettings::composerKey(pr.id)).toByteArray()).contains(text));

        QProcess next;
        start(desktop, next);
        EXPECT_EQ(told(next, u"composer "_qs).toStdString(), composer.toStdString());
        ::kill(pid_t(next.processId()), SIGTERM);
        expectEndedAsQuitDoes(next);
        stop(next);
    }
}

}
