// A later start under X11 where the desktop does not let the window take the focus: the window
// is on another desktop, which a window manager does not switch to on an application's word.
// The window then asks for attention, so that a taskbar or pager shows it.
#include "endtoend.h"

#include <QStandardPaths>

namespace {

// The window's state as the window manager keeps it (_NET_WM_STATE).
QString stateOf(const Desktop &desktop, const QString &window)
{
    return QString::fromUtf8(desktop.run(u"xprop"_qs, { u"-id"_qs, window, u"_NET_WM_STATE"_qs }));
}

// The client messages sent to the root window (to the window manager), as xev prints them.
class RootMessages
{
public:
    explicit RootMessages(const Desktop &desktop)
    {
        m_xev.setProcessEnvironment(desktop.environment());
        // Line by line, as it prints them, not when its buffer is full.
        m_xev.start(u"stdbuf"_qs, { u"-oL"_qs, u"xev"_qs, u"-root"_qs, u"-event"_qs, u"substructure"_qs });
        m_xev.waitForStarted();
    }
    ~RootMessages() { stop(m_xev); }

    // Whether a message of `type` about `window` (an id as xdotool gives it) was sent.
    bool sent(const QString &type, const QString &window)
    {
        m_text += QString::fromUtf8(m_xev.readAllStandardOutput());
        const QString about = u"window 0x%1,"_qs.arg(window.toULongLong(), 0, 16);
        for (const QString &event : m_text.split(u"\n\n"_qs)) {
            if (event.contains(u"ClientMessage"_qs) && event.contains(about) && event.contains(u"(%1)"_qs.arg(type)))
                return true;
        }
        return false;
    }

private:
    QProcess m_xev;
    QString m_text;
};

struct LaterStart
{
    const char *name;
    // The startup id the launcher gave the later start; none when empty.
    const char *startupId;
};

TEST_F(EndToEndTest, ALaterStartThatCannotTakeTheFocusAsksForAttention)
{
    Desktop desktop;
    if (desktop.display.isEmpty() || QStandardPaths::findExecutable(u"xprop"_qs).isEmpty()
        || QStandardPaths::findExecutable(u"xev"_qs).isEmpty())
        GTEST_SKIP() << "Xvfb, openbox, xdotool, xprop and xev are needed";
    for (const LaterStart &start : { LaterStart { "a launcher's startup id", "launcher-42_TIME4242" },
             LaterStart { "no startup id (a terminal)", "" } }) {
        SCOPED_TRACE(start.name);
        // Listening from before the application starts, long before the message may come.
        RootMessages messages(desktop);
        QProcess app;
        const QString window = startOnSample(desktop, app);
        ASSERT_FALSE(window.isEmpty());
        // The window on the second desktop, the user on the first.
        desktop.xdotool({ u"set_desktop_for_window"_qs, window, u"1"_qs });
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return desktop.xdotool({ u"get_desktop_for_window"_qs, window }) == u"1"_qs;
        }));
        ASSERT_EQ(desktop.xdotool({ u"get_desktop"_qs }), u"0"_qs);
        ASSERT_FALSE(stateOf(desktop, window).contains(u"_NET_WM_STATE_DEMANDS_ATTENTION"_qs));

        QProcess second;
        QProcessEnvironment env = appEnvironment(desktop);
        env.remove(u"DESKTOP_STARTUP_ID"_qs);
        if (*start.startupId)
            env.insert(u"DESKTOP_STARTUP_ID"_qs, QString::fromLatin1(start.startupId));
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitCode(), 0);

        EXPECT_TRUE(TestSupport::waitUntil(
            [&] { return stateOf(desktop, window).contains(u"_NET_WM_STATE_DEMANDS_ATTENTION"_qs); }, 5000))
            << qPrintable(stateOf(desktop, window));
        // A launcher's start asked the window manager on the strength of the launcher's action
        // (which it may refuse, as it does here); Qt asks nothing for a window on another
        // desktop.
        if (*start.startupId) {
            EXPECT_TRUE(TestSupport::waitUntil([&] { return messages.sent(u"_NET_ACTIVE_WINDOW"_qs, window); }, 5000));
        }
        // Nothing took the user to the other desktop.
        EXPECT_EQ(desktop.xdotool({ u"get_desktop"_qs }), u"0"_qs);
        stop(app);
    }
}

}
