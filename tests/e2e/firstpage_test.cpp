#include "endtoend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QMutex>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

// The description's page paints this colour where it has appeared.
const QColor pageMark(0xd0, 0x20, 0x90);

// A frame is flat when one colour covers this share of it (a window not drawn, or gone).
constexpr double flatShare = 0.99;

// What one picture of the window showed.
struct Frame
{
    qint64 at = 0; // ms from the moment the description was clicked
    QRgb commonest = 0;
    double commonestShare = 0; // of the pixels, that colour's
    bool showsPage = false;
    QImage picture; // kept only where pictures are asked for

    bool flat() const { return commonestShare >= flatShare; }
};

// Pictures of an area of the screen every 50 ms, read from the X server on a thread of their
// own while the test acts.
class FrameRecorder
{
public:
    FrameRecorder(const QString &display, QRect area, bool keepPictures)
        : m_display(display.toLocal8Bit())
        , m_area(area)
        , m_keepPictures(keepPictures)
    {
        m_clock.start();
        m_thread = std::thread([this] { record(); });
    }
    ~FrameRecorder() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    qint64 elapsed() const { return m_clock.elapsed(); }
    QList<Frame> frames() const
    {
        QMutexLocker lock(&m_mutex);
        return m_frames;
    }

private:
    void record()
    {
        xcb_connection_t *connection = xcb_connect(m_display.constData(), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        while (!m_stop) {
            const qint64 at = m_clock.elapsed();
            Frame frame = take(connection, root);
            frame.at = at;
            {
                QMutexLocker lock(&m_mutex);
                m_frames.append(std::move(frame));
            }
            const qint64 next = at + 50 - m_clock.elapsed();
            if (next > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(next));
        }
        xcb_disconnect(connection);
    }

    Frame take(xcb_connection_t *connection, xcb_window_t root) const
    {
        Frame frame;
        const std::unique_ptr<xcb_get_image_reply_t, FreeReply> reply(xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(m_area.x()), int16_t(m_area.y()),
                uint16_t(m_area.width()), uint16_t(m_area.height()), ~0u),
            nullptr));
        if (!reply)
            return frame;
        const QImage picture(xcb_get_image_data(reply.get()), m_area.width(), m_area.height(), QImage::Format_RGB32);
        if (m_keepPictures)
            frame.picture = picture.copy();
        // Every other pixel of every other line: enough to tell a flat frame and the page.
        QHash<QRgb, int> counts;
        int total = 0;
        int marked = 0;
        for (int y = 0; y < picture.height(); y += 2) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); x += 2) {
                const QRgb pixel = line[x] | 0xff000000;
                ++total;
                ++counts[pixel];
                if (pixel == pageMark.rgb())
                    ++marked;
            }
        }
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                frame.commonest = it.key();
            }
        }
        frame.commonestShare = double(most) / std::max(1, total);
        frame.showsPage = marked > 100;
        return frame;
    }

    QByteArray m_display;
    QRect m_area;
    bool m_keepPictures;
    QElapsedTimer m_clock;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    mutable QMutex m_mutex;
    QList<Frame> m_frames;
};

// Where a window's own area (inside the window manager's frame) lies on the screen.
QRect clientArea(const QString &display, xcb_window_t window)
{
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const std::unique_ptr<xcb_translate_coordinates_reply_t, FreeReply> place(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    QRect area;
    if (geometry && place)
        area = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
    xcb_disconnect(connection);
    return area;
}

// The frames as runs of alike ones, a line each.
QString timeline(const QList<Frame> &frames)
{
    QString text;
    for (qsizetype first = 0; first < frames.size();) {
        const Frame &run = frames[first];
        const auto alike = [&](const Frame &frame) {
            return frame.flat() == run.flat() && frame.showsPage == run.showsPage && frame.commonest == run.commonest
                && qRound(frame.commonestShare * 100) == qRound(run.commonestShare * 100);
        };
        qsizetype last = first;
        while (last + 1 < frames.size() && alike(frames[last + 1]))
            ++last;
        text += u"%1 to %2 ms: %3 frames, %4 #%5 on %6%, %7\n"_qs.arg(run.at, 6)
                    .arg(frames[last].at, 6)
                    .arg(last - first + 1, 2)
                    .arg(run.flat() ? u"FLAT,"_qs : u"drawn,"_qs)
                    .arg(run.commonest & 0xffffff, 6, 16, QLatin1Char('0'))
                    .arg(qRound(run.commonestShare * 100))
                    .arg(run.showsPage ? u"the page shows"_qs : u"no page"_qs);
        first = last + 1;
    }
    return text;
}

// The first pull request's description: a line, and a bar of the page's mark.
void servePage(FakeGitHub &github)
{
    github.serveBody(u"PR_r1"_qs,
        u"<p>Parses the patch as it arrives.</p><p style=\"background: %1; height: 40px\"></p>"_qs.arg(
            pageMark.name()));
}

class FirstPageTest : public EndToEndTest
{
protected:
    // Selects the first pull request once the dashboard is listed; its description loads, still
    // collapsed.
    bool selectFirstPullRequest(const Desktop &desktop, const QString &window)
    {
        if (!TestSupport::waitUntil([&] { return github.searchCount() > 0; }))
            return false;
        desktop.xdotool({ u"windowactivate"_qs, u"--sync"_qs, window });
        desktop.xdotool({ u"mousemove"_qs, u"--window"_qs, window, u"150"_qs, u"110"_qs, u"click"_qs, u"1"_qs });
        return TestSupport::waitUntil([&] { return !githubServer.graphQLRequests(u"Body"_qs).isEmpty(); });
    }

    // Clicks "Description" in the pull request's header.
    static void openDescription(const Desktop &desktop, const QString &window)
    {
        desktop.xdotool({ u"mousemove"_qs, u"--window"_qs, window, u"700"_qs, u"184"_qs, u"click"_qs, u"1"_qs });
    }
};

// The first time a description opens, the web engine starts and its page, which draws through
// OpenGL, joins the window. The window keeps its native window and never shows a flat frame
// meanwhile (a native window replaced by one with another surface is blank until it is drawn);
// the page appears; the engine's start leaves nothing on the error channel; the window's keys
// still work with the page focused; the page goes with its pull request; and closing the window
// still quits.
TEST_F(FirstPageTest, TheFirstDescriptionOpensWithoutBlankingTheWindow)
{
    Desktop desktop;
    if (desktop.display.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox and xdotool are needed";
    QProcess app;
    const QString window = startOnSample(desktop, app);
    ASSERT_FALSE(window.isEmpty());
    github.serveBody(u"PR_r1"_qs,
        u"<p>Parses the patch as it arrives.</p><p style=\"background: %1; height: 40px\"></p>"_qs.arg(
            pageMark.name()));

    ASSERT_TRUE(selectFirstPullRequest(desktop, window));

    // Pictures of the window from a few frames before the click on "Description" until a few
    // after its page has appeared.
    const QString shots = qEnvironmentVariable("NIMBREL_SHOTS");
    FrameRecorder recorder(desktop.display, clientArea(desktop.display, window.toUInt()), !shots.isEmpty());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return recorder.frames().size() >= 3; }));
    const qint64 clicked = recorder.elapsed();
    openDescription(desktop, window);
    const bool appeared = TestSupport::waitUntil(
        [&] {
            const QList<Frame> frames = recorder.frames();
            return !frames.isEmpty() && frames.last().showsPage;
        },
        30000);
    const qsizetype seen = recorder.frames().size();
    TestSupport::waitUntil([&] { return recorder.frames().size() >= seen + 5; });
    recorder.stop();
    QList<Frame> frames = recorder.frames();
    for (Frame &frame : frames)
        frame.at -= clicked;

    std::printf("%s", qPrintable(timeline(frames)));
    EXPECT_TRUE(appeared);
    EXPECT_TRUE(std::none_of(frames.cbegin(), frames.cend(), [](const Frame &frame) { return frame.flat(); }));
    EXPECT_TRUE(shownWindows(desktop, app).contains(window)) << "the window's native window was replaced";
    if (!shots.isEmpty()) {
        QDir(shots).mkpath(u"."_qs);
        for (const Frame &frame : frames)
            frame.picture.save(u"%1/first-page-%2ms.png"_qs.arg(shots).arg(frame.at, 5, 10, QLatin1Char('0')));
    }

    // Ctrl+R refreshes with the page focused (a refresh asked while one runs is dropped).
    desktop.xdotool({ u"mousemove"_qs, u"--window"_qs, window, u"900"_qs, u"270"_qs, u"click"_qs, u"1"_qs });
    const qsizetype searches = github.searchCount();
    bool refreshed = false;
    for (int attempt = 0; attempt < 10 && !refreshed; ++attempt) {
        desktop.xdotool({ u"key"_qs, u"ctrl+r"_qs });
        refreshed = TestSupport::waitUntil([&] { return github.searchCount() > searches; }, 1000);
    }
    EXPECT_TRUE(refreshed);

    // Another pull request takes the detail pane: the page and its native window go with the
    // first one's.
    const qsizetype bodies = githubServer.graphQLRequests(u"Body"_qs).size();
    desktop.xdotool({ u"mousemove"_qs, u"--window"_qs, window, u"150"_qs, u"150"_qs, u"click"_qs, u"1"_qs });
    EXPECT_TRUE(TestSupport::waitUntil([&] { return githubServer.graphQLRequests(u"Body"_qs).size() > bodies; }));

    // Closing the window quits, as it does without a tray: the page's native window, a window
    // of its own to Qt, keeps nothing running.
    desktop.xdotool({ u"windowactivate"_qs, u"--sync"_qs, window });
    desktop.xdotool({ u"key"_qs, u"alt+F4"_qs });
    EXPECT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitCode(), 0);
    stop(app);
    const QString errors = QString::fromUtf8(app.readAllStandardError());
    EXPECT_FALSE(errors.contains(u"AA_ShareOpenGLContexts"_qs)) << errors.toStdString();
    EXPECT_FALSE(errors.contains(u"qt.webenginecontext"_qs)) << errors.toStdString();
}

// The web engine describes its graphics set-up when the logging rules ask for it.
TEST_F(FirstPageTest, TheWebEnginesDiagnosticsShowWhenTheLoggingRulesAskForThem)
{
    Desktop desktop;
    if (desktop.display.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox and xdotool are needed";
    SampleDashboard::serve(github);
    servePage(github);
    QProcess app;
    QProcessEnvironment env = appEnvironment(desktop);
    env.insert(u"QT_LOGGING_RULES"_qs, u"qt.webenginecontext.info=true"_qs);
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
    QString window;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !(window = shownWindows(desktop, app).value(0)).isEmpty(); }));
    ASSERT_TRUE(selectFirstPullRequest(desktop, window));
    openDescription(desktop, window);
    EXPECT_TRUE(Log(app).reaches(u"qt.webenginecontext"_qs, 1));
    stop(app);
}

}
