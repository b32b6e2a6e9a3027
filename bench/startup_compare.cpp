// Start-up of Nimbrel beside the floor (a bare Qt window listing 1,000 rows), each timed as a
// whole process, interleaved in one run: prints both medians and their ratio.
// Run a Release build under scripts/headless: startup_compare [runs]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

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

    QList<double> floor, nimbrel;
    for (int i = 0; i < runs; ++i) {
        floor << timed(QStringLiteral(NIMBREL_FLOOR), {}, environment);
        nimbrel << timed(QStringLiteral(NIMBREL_STARTUP), {}, environment);
    }
    QTextStream out(stdout);
    if (floor.contains(-1) || nimbrel.contains(-1)) {
        out << "a run failed\n";
        return 1;
    }
    const double floorMedian = median(floor);
    const double nimbrelMedian = median(nimbrel);
    out << "runs " << runs << "\nfloor median " << floorMedian << " ms\nnimbrel median " << nimbrelMedian
        << " ms\nratio " << nimbrelMedian / floorMedian << "\n";
    return 0;
}
