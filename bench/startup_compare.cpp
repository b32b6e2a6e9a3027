// Start-up of Nimbrel beside the floor (a bare Qt window listing 1,000 rows), each timed as a
// whole process, interleaved in one run: prints both medians and their ratio; and the quit,
// from the window's closing to the process's end.
// Run a Release build under scripts/headless: startup_compare [runs] [another nimbrel_startup]
// (another build of nimbrel_startup, an older one say, is timed in the same run beside them).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>

namespace {

double timed(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

qint64 monotonicNow()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// From the moment the program says it closed its window to its end.
double quitTime(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardOutput);
    process.start(program, { QStringLiteral("--close") });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    const qint64 end = monotonicNow();
    const QByteArray closed = process.readAllStandardOutput().trimmed();
    bool ok = false;
    const qint64 at = closed.toLongLong(&ok);
    return ok ? (end - at) / 1e6 : -1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("NIMBREL_GITHUB_API_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.insert(QStringLiteral("NIMBREL_GITHUB_TOKEN"), QStringLiteral("ghp_unreachable"));
    QProcess::execute(QStringLiteral(NIMBREL_STARTUP),
        { QStringLiteral("--prepare"), dir.filePath(QStringLiteral("data")), QStringLiteral("1000") });

    const QString other = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QList<double> floor, nimbrel, quit, otherStart, otherQuit;
    for (int i = 0; i < runs; ++i) {
        floor << timed(QStringLiteral(NIMBREL_FLOOR), {}, environment);
        nimbrel << timed(QStringLiteral(NIMBREL_STARTUP), {}, environment);
        quit << quitTime(QStringLiteral(NIMBREL_STARTUP), environment);
        if (!other.isEmpty()) {
            otherStart << timed(other, {}, environment);
            otherQuit << quitTime(other, environment);
        }
    }
    QTextStream out(stdout);
    for (const QList<double> *times : { &floor, &nimbrel, &quit, &otherStart, &otherQuit }) {
        if (times->contains(-1)) {
            out << "a run failed\n";
            return 1;
        }
    }
    const double floorMedian = median(floor);
    const double nimbrelMedian = median(nimbrel);
    out << "runs " << runs << "\nfloor median " << floorMedian << " ms\nnimbrel median " << nimbrelMedian
        << " ms\nratio " << nimbrelMedian / floorMedian << "\nquit median " << median(quit) << " ms\n";
    if (!other.isEmpty())
        out << "other median " << median(otherStart) << " ms\nother ratio " << median(otherStart) / floorMedian
            << "\nother quit median " << median(otherQuit) << " ms\n";
    return 0;
}
