// The real application under Wayland compositors. weston places a popup exactly where the
// client asks (so a wrong request shows) and takes input from an X server it runs inside;
// sway implements xdg-activation, but runs only as an unprivileged user.
#include "endtoend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int outputWidth = 1600;
constexpr int outputHeight = 1400;

// Runs a tool to its end (bounded) and gives its output.
QString run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// A folder for a compositor's socket: mode 700, owned by `uid` when that is not ours.
bool makeRuntimeFolder(const QString &path, uid_t uid, gid_t gid)
{
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return uid == getuid() || chown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

// weston inside a throwaway X server: the X server's input (xdotool) reaches the compositor.
class Weston
{
public:
    explicit Weston(const QString &folder)
        : m_runtime(folder + u"/weston"_qs)
    {
        for (const QString &tool : { u"Xvfb"_qs, u"weston"_qs, u"xdotool"_qs }) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return;
        }
        if (!makeRuntimeFolder(m_runtime, getuid(), getgid()))
            return;
        m_server.start(u"Xvfb"_qs,
            { u"-displayfd"_qs, u"1"_qs, u"-screen"_qs, u"0"_qs, u"%1x%2x24"_qs.arg(outputWidth).arg(outputHeight),
                u"-nolisten"_qs, u"tcp"_qs });
        if (!TestSupport::waitUntil([this] { return m_server.canReadLine(); }, 10000))
            return;
        m_display = u":"_qs + QString::fromUtf8(m_server.readLine().trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_qs, m_display);
        env.insert(u"XDG_RUNTIME_DIR"_qs, m_runtime);
        env.remove(u"WAYLAND_DISPLAY"_qs);
        m_compositor.setProcessEnvironment(env);
        m_compositor.setStandardOutputFile(QProcess::nullDevice());
        m_compositor.setStandardErrorFile(QProcess::nullDevice());
        m_compositor.start(u"weston"_qs,
            { u"--backend=x11-backend.so"_qs, u"--use-pixman"_qs, u"--no-config"_qs, u"--idle-time=0"_qs,
                u"--socket=wayland-test"_qs, u"--width=%1"_qs.arg(outputWidth), u"--height=%1"_qs.arg(outputHeight) });
        if (TestSupport::waitUntil([this] { return QFileInfo::exists(socket()); }, 15000))
            ready = true;
    }
    ~Weston()
    {
        stop(m_compositor);
        stop(m_server);
    }

    QString socket() const { return m_runtime + u"/wayland-test"_qs; }
    QString xdotool(const QStringList &arguments) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_qs, m_display);
        return run(u"xdotool"_qs, arguments, env);
    }

    // Saves the output as a picture (ImageMagick's import; for looking at, not for checks).
    void screenshot(const QString &path) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_qs, m_display);
        run(u"import"_qs, { u"-window"_qs, u"root"_qs, path }, env);
    }

    bool ready = false;

private:
    QString m_runtime;
    QString m_display;
    QProcess m_server;
    QProcess m_compositor;
};

// sway on a headless output, as the unprivileged user "nobody" when the test runs as root
// (sway refuses to run as root), with a socket the application (as us) connects to by path.
class Sway
{
public:
    // New windows float at their own size (not maximized, not tiled); a window that asks for the
    // focus with a valid token gets it.
    static constexpr const char *floating = "focus_on_window_activation focus\n"
                                            "for_window [app_id=\".*\"] floating enable\n";

    explicit Sway(const char *configuration = floating)
        : m_home(m_folder.path())
    {
        if (QStandardPaths::findExecutable(u"sway"_qs).isEmpty()
            || QStandardPaths::findExecutable(u"swaymsg"_qs).isEmpty())
            return;
        const bool root = getuid() == 0;
        const passwd *nobody = getpwnam("nobody");
        if (root && (!nobody || QStandardPaths::findExecutable(u"setpriv"_qs).isEmpty()))
            return;
        const uid_t uid = root ? nobody->pw_uid : getuid();
        const gid_t gid = root ? nobody->pw_gid : getgid();
        // Its own folder, which it owns: the test's is closed to other users.
        if (!m_folder.isValid() || !makeRuntimeFolder(m_home, uid, gid) || !makeRuntimeFolder(runtime(), uid, gid))
            return;
        QFile config(m_home + u"/config"_qs);
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(configuration);
        config.close();
        QFile::setPermissions(config.fileName(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_qs, m_home);
        env.insert(u"XDG_RUNTIME_DIR"_qs, runtime());
        env.insert(u"WLR_BACKENDS"_qs, u"headless"_qs);
        env.insert(u"WLR_LIBINPUT_NO_DEVICES"_qs, u"1"_qs);
        env.insert(u"WLR_RENDERER"_qs, u"pixman"_qs);
        for (const QString &name : { u"DISPLAY"_qs, u"WAYLAND_DISPLAY"_qs, u"SWAYSOCK"_qs })
            env.remove(name);
        m_compositor.setProcessEnvironment(env);
        m_compositor.setStandardOutputFile(QProcess::nullDevice());
        m_compositor.setStandardErrorFile(QProcess::nullDevice());
        const QStringList arguments { u"-c"_qs, config.fileName() };
        if (root) {
            m_compositor.start(u"setpriv"_qs,
                QStringList { u"--reuid=nobody"_qs, u"--regid=nogroup"_qs, u"--clear-groups"_qs, u"sway"_qs }
                    + arguments);
        } else {
            m_compositor.start(u"sway"_qs, arguments);
        }
        ready = TestSupport::waitUntil([this] { return QFileInfo::exists(socket()) && !ipcSocket().isEmpty(); }, 15000);
    }
    ~Sway() { stop(m_compositor); }

    QString runtime() const { return m_home + u"/run"_qs; }
    QString socket() const { return runtime() + u"/wayland-1"_qs; }

    // Runs swaymsg (as us: the socket lets its owner's peers in, and root anyone).
    QString message(const QStringList &arguments) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"SWAYSOCK"_qs, ipcSocket());
        return run(u"swaymsg"_qs, arguments, env);
    }

    // A flag of the window of process `pid` in sway's tree ("focused", "urgent": asking for
    // attention); nullopt while sway lists none of it.
    std::optional<bool> stateOf(qint64 pid, const QString &flag) const
    {
        return flagIn(QJsonDocument::fromJson(message({ u"-t"_qs, u"get_tree"_qs }).toUtf8()).object(), pid, flag);
    }
    std::optional<bool> focused(qint64 pid) const { return stateOf(pid, u"focused"_qs); }

    // Saves the output as a picture, when grim is there (for looking at, not for checks).
    void screenshot(const QString &path) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"WAYLAND_DISPLAY"_qs, socket());
        if (!QStandardPaths::findExecutable(u"grim"_qs).isEmpty())
            run(u"grim"_qs, { path }, env);
    }

    // A token, as a launcher asks for one before it starts a program.
    QString activationToken() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"WAYLAND_DISPLAY"_qs, socket());
        return run(QStringLiteral(ACTIVATION_TOKEN_TOOL), {}, env);
    }

    bool ready = false;

private:
    QString ipcSocket() const
    {
        const QStringList found = QDir(runtime()).entryList({ u"sway-ipc.*.sock"_qs }, QDir::System);
        return found.isEmpty() ? QString() : runtime() + u"/"_qs + found.first();
    }

    static std::optional<bool> flagIn(const QJsonObject &node, qint64 pid, const QString &flag)
    {
        if (node.value(u"pid"_qs).toInteger() == pid)
            return node.value(flag).toBool();
        for (const QString &children : { u"nodes"_qs, u"floating_nodes"_qs }) {
            for (const QJsonValue child : node.value(children).toArray()) {
                if (const auto found = flagIn(child.toObject(), pid, flag))
                    return found;
            }
        }
        return std::nullopt;
    }

    QTemporaryDir m_folder;
    QString m_home;
    QProcess m_compositor;
};

// What the application said over the Wayland protocol (WAYLAND_DEBUG), line by line.
class Protocol
{
public:
    explicit Protocol(QProcess &app)
        : m_app(app)
    { }

    // The last match of `pattern` in what was said since skip(), or since the start.
    QRegularExpressionMatch last(const QRegularExpression &pattern, bool sinceSkip = true)
    {
        m_text += QString::fromUtf8(m_app.readAllStandardError());
        QRegularExpressionMatch found;
        for (auto it = pattern.globalMatch(m_text, sinceSkip ? m_seen : 0); it.hasNext();)
            found = it.next();
        return found;
    }
    // Waits for `pattern` after what was read before (see skip()).
    QRegularExpressionMatch next(const QRegularExpression &pattern)
    {
        QRegularExpressionMatch found;
        TestSupport::waitUntil(
            [&] {
                found = last(pattern);
                return found.hasMatch();
            },
            15000);
        return found;
    }
    // Later waits look only at what is said from now on.
    void skip()
    {
        m_text += QString::fromUtf8(m_app.readAllStandardError());
        m_seen = m_text.size();
    }

private:
    QProcess &m_app;
    QString m_text;
    qsizetype m_seen = 0;
};

// The sample dashboard, four times over: enough rows to fill the sidebar to the window's
// bottom.
QList<FakePR> longList(const QList<FakePR> &prs)
{
    QList<FakePR> list;
    for (int copy = 0; copy < 4; ++copy) {
        for (FakePR pr : prs) {
            pr.id += u"_"_qs + QString::number(copy);
            pr.number += 1000 * copy;
            list.append(pr);
        }
    }
    return list;
}

class WaylandTest : public EndToEndTest
{
protected:
    QProcessEnvironment appEnvironment(const QString &socket)
    {
        QProcessEnvironment env = ownWorld(QProcessEnvironment::systemEnvironment());
        env.remove(u"DISPLAY"_qs);
        env.insert(u"QT_QPA_PLATFORM"_qs, u"wayland"_qs);
        env.insert(u"WAYLAND_DISPLAY"_qs, socket);
        env.remove(u"XDG_ACTIVATION_TOKEN"_qs);
        env.remove(u"DESKTOP_STARTUP_ID"_qs);
        return env;
    }

    // sway with `configuration`, and the sample dashboard served; null when sway cannot run.
    std::unique_ptr<Sway> swayOnSample(const char *configuration = Sway::floating)
    {
        auto sway = std::make_unique<Sway>(configuration);
        if (!sway->ready)
            return nullptr;
        SampleDashboard::serve(github);
        return sway;
    }

    // Starts the application under sway and takes the focus to another workspace.
    void startThenLeave(QProcess &app, const Sway &sway)
    {
        app.setProcessEnvironment(appEnvironment(sway.socket()));
        app.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
        ASSERT_TRUE(app.waitForStarted());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sway.focused(app.processId()) == true; }));
        sway.message({ u"workspace"_qs, u"2"_qs });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sway.focused(app.processId()) == false; }));
    }

    // Starts the application on `socket`, telling what it says over the protocol.
    void startTraced(QProcess &app, const QString &socket)
    {
        QProcessEnvironment env = appEnvironment(socket);
        env.insert(u"WAYLAND_DEBUG"_qs, u"client"_qs);
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
    }
};

const QRegularExpression toplevelSurface(
    uR"(xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\))"_qs);
const QString number = uR"((-?\d+(?:\.\d+)?))"_qs;

// A rectangle out of four numbers a protocol line carries.
QRect rectOf(const QRegularExpressionMatch &match, int first)
{
    return QRect(int(match.captured(first).toDouble()), int(match.captured(first + 1).toDouble()),
        int(match.captured(first + 2).toDouble()), int(match.captured(first + 3).toDouble()));
}

// Popovers and a context menu opened near the window's bottom, and the dashboard panel opened
// from the window's menu, open inside the window, which weston placed inside its output (popups
// go exactly where the application asks); Ctrl+Q ends the application.
TEST_F(WaylandTest, PopupsStayInsideAWindowThatIsNotMaximized)
{
    Weston weston(dir.path());
    if (!weston.ready)
        GTEST_SKIP() << "Xvfb, weston and xdotool are needed";
    // One pull request to review (selected first), and enough of the viewer's own below it to
    // fill the sidebar to the window's bottom.
    github.setDashboard(
        SampleDashboard::viewer(), longList(SampleDashboard::mine()), SampleDashboard::toReview().mid(0, 1));

    QProcess app;
    startTraced(app, weston.socket());
    ASSERT_TRUE(app.waitForStarted());
    Protocol protocol(app);

    // The window's first surface is its toplevel; its window geometry is what popups are
    // placed against.
    const QRegularExpressionMatch toplevel = protocol.next(toplevelSurface);
    ASSERT_TRUE(toplevel.hasMatch());
    const QString xdgSurface = toplevel.captured(1);
    const QString wlSurface = toplevel.captured(2);
    const QRegularExpression geometryLine(
        u"xdg_surface@%1\\.set_window_geometry\\(%2, %2, %2, %2\\)"_qs.arg(xdgSurface, number));
    ASSERT_TRUE(protocol.next(geometryLine).hasMatch());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return github.searchCount() > 0; }));

    // The pointer over the output's middle (which the window covers wherever weston put it)
    // tells where the window is: the keys go there too.
    const QPoint middle(outputWidth / 2, outputHeight / 2);
    const QRegularExpression pointerAt(
        u"wl_pointer@\\d+\\.(?:enter\\(\\d+, wl_surface@%1, |motion\\(\\d+, )%2, %2\\)"_qs.arg(wlSurface, number));
    QRegularExpressionMatch entered;
    QPoint moved;
    for (int attempt = 0; attempt < 10 && !entered.hasMatch(); ++attempt) {
        protocol.skip();
        moved = middle + QPoint(attempt, 0);
        weston.xdotool({ u"mousemove"_qs, QString::number(moved.x()), QString::number(moved.y()) });
        TestSupport::waitUntil([&] { return protocol.last(pointerAt).hasMatch(); }, 2000);
        entered = protocol.last(pointerAt);
    }
    ASSERT_TRUE(entered.hasMatch());
    // The window's surface on the output.
    const QPoint origin = moved - QPoint(int(entered.captured(1).toDouble()), int(entered.captured(2).toDouble()));
    QRect window = rectOf(protocol.last(geometryLine, false), 1);
    ASSERT_FALSE(window.isEmpty());

    // A popup the application asks for lies inside the window.
    const QRegularExpression popupConfigured(u"xdg_popup@\\d+\\.configure\\(%1, %1, %1, %1\\)"_qs.arg(number));
    const auto expectInside = [&](const QRegularExpressionMatch &popup, const QString &name) {
        // NIMBREL_SHOTS names a folder for pictures of the output with each popup open.
        if (const QString shots = qEnvironmentVariable("NIMBREL_SHOTS"); !shots.isEmpty()) {
            QTest::qWait(500); // drawn, for the picture only
            weston.screenshot(shots + u"/"_qs + name + u".png"_qs);
        }
        const QRect placed = rectOf(popup, 1);
        EXPECT_TRUE(QRect(QPoint(0, 0), window.size()).contains(placed))
            << name.toStdString() << " at " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
            << placed.height() << " in a window of " << window.width() << "x" << window.height();
        weston.xdotool({ u"key"_qs, u"Escape"_qs });
    };
    // Opens a popup by `keys` (tried a few times: the first may come before the shortcut is
    // enabled), or nothing.
    const auto popUpBy = [&](const QString &keys, int attempts) {
        protocol.skip();
        QRegularExpressionMatch popup;
        for (int attempt = 0; attempt < attempts && !popup.hasMatch(); ++attempt) {
            weston.xdotool({ u"key"_qs, keys });
            TestSupport::waitUntil([&] { return protocol.last(popupConfigured).hasMatch(); }, 2000);
            popup = protocol.last(popupConfigured);
        }
        return popup;
    };

    // The Review and Reviewers popovers of the pull request to review, by their shortcuts.
    for (const QString &name : { u"review"_qs, u"reviewers"_qs }) {
        const QRegularExpressionMatch popup
            = popUpBy(name == u"review"_qs ? u"ctrl+shift+a"_qs : u"ctrl+shift+r"_qs, 5);
        ASSERT_TRUE(popup.hasMatch()) << name.toStdString();
        expectInside(popup, name + u"-popover"_qs);
    }

    // A right-click on a row near the window's bottom: the menu opens upwards, inside it.
    window = rectOf(protocol.last(geometryLine, false), 1);
    const auto rowNearBottom = [&](int above) {
        const QPoint at = origin + QPoint(window.x() + 150, window.y() + window.height() - 60 - above);
        return QStringList { QString::number(at.x()), QString::number(at.y()) };
    };
    protocol.skip();
    weston.xdotool(QStringList { u"mousemove"_qs } + rowNearBottom(0) + QStringList { u"click"_qs, u"3"_qs });
    const QRegularExpressionMatch menu = protocol.next(popupConfigured);
    ASSERT_TRUE(menu.hasMatch());
    expectInside(menu, u"context-menu"_qs);

    // The Merge popover of one of the viewer's pull requests that can be merged: chosen by a
    // click on the rows near the bottom until one can.
    QRegularExpressionMatch merge;
    for (int row = 0; row < 6 && !merge.hasMatch(); ++row) {
        weston.xdotool(
            QStringList { u"mousemove"_qs } + rowNearBottom(row * 40) + QStringList { u"click"_qs, u"1"_qs });
        merge = popUpBy(u"ctrl+shift+m"_qs, 2);
    }
    ASSERT_TRUE(merge.hasMatch());
    expectInside(merge, u"merge-popover"_qs);

    // "Show Dashboard" in the window's menu (weston has no tray), in a window made lower than
    // the panel with this many pull requests (by a drag of its lower right corner, the window
    // frame's): the panel opens inside the window, and so on the output.
    window = rectOf(protocol.last(geometryLine, false), 1);
    const QPoint corner = origin + window.bottomRight();
    const auto lowered = [&] { return rectOf(protocol.last(geometryLine, false), 1).height() < 520; };
    // The drag goes on once the application asked weston to resize (weston ignores the request
    // after the button's release); tried a few times, as a popup closing may take the press.
    const QRegularExpression resizeAsked(u"xdg_toplevel@\\d+\\.resize\\("_qs);
    for (int attempt = 0; attempt < 3 && !lowered(); ++attempt) {
        protocol.skip();
        weston.xdotool({ u"mousemove"_qs, QString::number(corner.x()), QString::number(corner.y()) });
        weston.xdotool({ u"mousedown"_qs, u"1"_qs });
        TestSupport::waitUntil([&] { return protocol.last(resizeAsked).hasMatch(); }, 3000);
        weston.xdotool({ u"mousemove"_qs, QString::number(corner.x()),
            QString::number(corner.y() - window.height() + 480), u"mouseup"_qs, u"1"_qs });
        TestSupport::waitUntil(lowered, 3000);
    }
    ASSERT_TRUE(lowered()) << "the window was not made lower";
    window = rectOf(protocol.last(geometryLine, false), 1);
    const auto clickAt = [&](QPoint at) {
        weston.xdotool({ u"mousemove"_qs, QString::number(at.x()), QString::number(at.y()), u"click"_qs, u"1"_qs });
    };
    // The menu's title is the menu bar's first, right under the window's title bar, wherever
    // that ends: tried downwards from the top (slower than a double click).
    QRegularExpressionMatch appMenu;
    for (int y = 4; y < 100 && !appMenu.hasMatch(); y += 8) {
        protocol.skip();
        clickAt(origin + window.topLeft() + QPoint(24, y));
        TestSupport::waitUntil([&] { return protocol.last(popupConfigured).hasMatch(); }, 1000);
        appMenu = protocol.last(popupConfigured);
    }
    ASSERT_TRUE(appMenu.hasMatch());
    protocol.skip();
    clickAt(origin + window.topLeft() + rectOf(appMenu, 1).topLeft() + QPoint(30, 12));
    const QRegularExpressionMatch panel = protocol.next(popupConfigured);
    ASSERT_TRUE(panel.hasMatch());
    const QRect panelOnOutput = rectOf(panel, 1).translated(origin + window.topLeft());
    EXPECT_TRUE(QRect(0, 0, outputWidth, outputHeight).contains(panelOnOutput))
        << "the panel at " << panelOnOutput.x() << "," << panelOnOutput.y() << " " << panelOnOutput.width() << "x"
        << panelOnOutput.height();
    expectInside(panel, u"dashboard-panel"_qs);

    // Ctrl+Q ends the application with 0.
    weston.xdotool({ u"key"_qs, u"ctrl+q"_qs });
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

// In a 640 × 720 tile (sway tiles the one window of an output that size) the window takes the
// tile's size: its minimum is no wider, so nothing of it lies past the tile's edge, where sway
// would crop it (the header's title and its Review button).
TEST_F(WaylandTest, ANarrowTileGetsTheWholeWindow)
{
    const std::unique_ptr<Sway> sway = swayOnSample("output HEADLESS-1 mode 640x720\n");
    if (!sway)
        GTEST_SKIP() << "sway (and setpriv as root) is needed";

    QProcess app;
    startTraced(app, sway->socket());
    ASSERT_TRUE(app.waitForStarted());
    Protocol protocol(app);
    const QRegularExpression tile(u"xdg_toplevel@\\d+\\.configure\\(([1-9]\\d*), ([1-9]\\d*), "_qs);
    const QRegularExpressionMatch given = protocol.next(tile);
    ASSERT_TRUE(given.hasMatch());
    const int tileWidth = given.captured(1).toInt();
    ASSERT_LE(tileWidth, 640);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return github.searchCount() > 0; }, 15000));

    // The pull request's pane shows (the window takes its title), and with it the window's
    // minimum becomes the pane's: the first minimum the window asks for after that title.
    const QRegularExpression paneMinimum(
        u"xdg_toplevel@\\d+\\.set_title\\(\"[^\"]* — [^\"]*\"\\)[\\s\\S]*?xdg_toplevel@\\d+\\.set_min_size\\((\\d+), (\\d+)\\)"_qs);
    const QRegularExpressionMatch minimum = protocol.next(paneMinimum);
    ASSERT_TRUE(minimum.hasMatch());
    if (const QString shots = qEnvironmentVariable("NIMBREL_SHOTS"); !shots.isEmpty()) {
        QTest::qWait(1000); // drawn, for the picture only
        sway->screenshot(shots + u"/tile-640x720.png"_qs);
    }
    EXPECT_LE(minimum.captured(1).toInt(), tileWidth)
        << "a minimum of " << minimum.captured(1).toInt() << " in a tile of " << tileWidth;
    stop(app);
}

// A later start hands over to the first, whose window is on another workspace. Given a token
// by its launcher, and under a sway that gives the focus to a window asking with a token, the
// window takes the focus back. Given none (sway's own `exec`, a terminal), under sway as it
// comes (a window asking for the focus is made urgent), the window asks for attention: sway
// shows it as urgent.
struct SecondStart
{
    const char *name;
    const char *configuration;
    bool launcherToken;
    const char *flag; // what sway shows of the first window then
};

TEST_F(WaylandTest, ASecondStartBringsTheWindowBackOrAsksForAttention)
{
    const char *urgentWhenAsked = "for_window [app_id=\".*\"] floating enable\n";
    for (const SecondStart &start : { SecondStart { "a launcher's token", Sway::floating, true, "focused" },
             SecondStart { "no token", urgentWhenAsked, false, "urgent" } }) {
        SCOPED_TRACE(start.name);
        const std::unique_ptr<Sway> sway = swayOnSample(start.configuration);
        if (!sway)
            GTEST_SKIP() << "sway (and setpriv as root) is needed";
        QProcess app;
        startThenLeave(app, *sway);
        if (HasFatalFailure())
            return;
        const QString flag = QString::fromLatin1(start.flag);
        ASSERT_EQ(sway->stateOf(app.processId(), flag), false);

        QProcessEnvironment env = appEnvironment(sway->socket());
        if (start.launcherToken) {
            const QString token = sway->activationToken();
            ASSERT_FALSE(token.isEmpty());
            env.insert(u"XDG_ACTIVATION_TOKEN"_qs, token);
        }
        QProcess second;
        second.setProcessEnvironment(env);
        QElapsedTimer handOver;
        handOver.start();
        second.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
        ASSERT_TRUE(second.waitForFinished(20000));
        std::printf("A second start under Wayland (%s) took %lld ms\n", start.name, qlonglong(handOver.elapsed()));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return sway->stateOf(app.processId(), flag) == true; }, 10000));
        stop(app);
    }
}

}
