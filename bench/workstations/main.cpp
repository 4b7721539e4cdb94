/*
 * Runs the workstation load test from one executable that acts either as one workstation or as the
 * parent. The parent prepares a database (a throwaway server unless an ini file is named), starts
 * one copy of itself per workstation, and meets the copies only through files in a temporary
 * directory. It waits for every ready file, creates the go file, waits for every done file, pauses
 * so late change notifications arrive, and creates the stop file. Then it reads each workstation's
 * log, prints figures and consistency findings plus one key=value line, and derives the exit code
 * from them.
 */
#include "LoadChecks.h"
#include "LoadDatabase.h"
#include "LoadFigures.h"
#include "LoadOptions.h"
#include "ThrowawayServer.h"
#include "Workstation.h"
#include "WorkstationLog.h"
#include "access/Session.h"
#include "data/Database.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <memory>
#include <vector>

namespace {

// Two minutes for every workstation to log in and write its ready file.
constexpr int kStartTimeoutMs = 120000;
// Notifications of the last saves are still on their way when the last workstation finishes.
constexpr int kListenAfterMs = 1500;

bool allExist(const QString &dir, int count, QString (*file)(const QString &, int))
{
    for (int i = 0; i < count; ++i) {
        if (!QFile::exists(file(dir, i)))
            return false;
    }
    return true;
}

// Waits for every workstation's file; false when one of them ended first or time ran out.
bool waitForAll(const QString &dir, std::vector<std::unique_ptr<QProcess>> &children,
                QString (*file)(const QString &, int), int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Polls every 10 ms until each index has its file.
    while (!allExist(dir, int(children.size()), file)) {
        for (const auto &child : children) {
            // A child that has exited can write no more files, so waiting is useless; one last
            // check still counts a file it wrote before ending.
            if (child->state() == QProcess::NotRunning)
                return allExist(dir, int(children.size()), file);
        }
        // A timeout of 0 means wait with no limit, as the done wait does.
        if (timeoutMs > 0 && timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

QString fixed(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

int runParent(LoadOptions options)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    ThrowawayServer server;
    // The throwaway server is started only when no ini file is given.
    const DbConfig config = options.ini.isEmpty() ? server.start() : LoadDatabase::fromIniFile(options.ini);
    QTemporaryDir meeting;
    // TESSARY_WS_KEEP keeps the workstations' logs for a closer look.
    meeting.setAutoRemove(qEnvironmentVariableIsEmpty("TESSARY_WS_KEEP"));
    options.dir = meeting.path();
    options.db = LoadDatabase::describe(config);
    const Session admin = LoadDatabase::administrator();
    Database db(config);
    db.open();
    out << "准备数据库 (" << options.db << ") …\n";
    if (!meeting.autoRemove())
        out << "工作站记录: " << options.dir << "\n";
    out.flush();
    LoadDatabase::prepare(db, admin, options.workstations, options.goods);

    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < options.workstations; ++i) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedChannels);
        child->start(QCoreApplication::applicationFilePath(), options.childArguments(i));
        children.push_back(std::move(child));
    }
    // Gives each child up to 30 s to end, kills it if not, then waits up to 5 s more; returns the
    // code passed in.
    const auto finish = [&children](int code) {
        for (const auto &child : children) {
            if (!child->waitForFinished(30000))
                child->kill();
            child->waitForFinished(5000);
        }
        return code;
    };
    if (!waitForAll(options.dir, children, Rendezvous::readyFile, kStartTimeoutMs)) {
        err << "错误: 有工作站未能启动\n";
        for (const auto &child : children)
            child->kill();
        return finish(1);
    }
    out << options.workstations << " 个工作站开始，每个保存 " << options.bills << " 张单据 ("
        << options.linesMin << "–" << options.linesMax << " 行) …\n";
    out.flush();
    QElapsedTimer clock;
    clock.start();
    // Creating the empty go file is the signal; the temporary QFile closes it at once.
    QFile(Rendezvous::goFile(options.dir)).open(QIODevice::WriteOnly);
    // No time limit here: the wait ends when every done file exists or a child has exited.
    const bool allDone = waitForAll(options.dir, children, Rendezvous::doneFile, 0);
    // Throughput time runs from the go file to the last done file and leaves out the listening
    // pause below.
    const double seconds = clock.nsecsElapsed() / 1e9;
    QThread::msleep(kListenAfterMs);
    QFile(Rendezvous::stopFile(options.dir)).open(QIODevice::WriteOnly);
    finish(0);

    QList<WorkstationLog> logs;
    bool complete = allDone;
    for (int i = 0; i < options.workstations; ++i) {
        WorkstationLog log;
        // A workstation counts only if its log is readable and its process exited with 0; children
        // are in workstation order, so index i matches log i.
        if (!WorkstationLog::read(Rendezvous::logFile(options.dir, i), log) || children[size_t(i)]->exitCode() != 0) {
            err << "错误: 工作站 " << i + 1 << " 没有交回结果\n";
            complete = false;
            continue;
        }
        for (const QString &e : log.errors)
            err << "工作站 " << i + 1 << " 出错: " << e << "\n";
        logs << log;
    }
    const LoadFigures f = LoadFigures::of(logs, seconds);
    const LoadChecks checks = LoadChecks::run(db, admin, logs);
    for (const QString &line : checks.findings)
        err << line << "\n";
    err.flush();
    out << "用时 " << fixed(seconds, 2) << " 秒: 保存 " << f.bills << " 张，删除 " << f.deletes << " 张，库存不足未保存 "
        << f.refused << " 张，出错 " << f.errors << " 次\n"
        << "保存用时 p50/p95/p99: " << fixed(f.p50Ms) << " / " << fixed(f.p95Ms) << " / " << fixed(f.p99Ms) << " ms\n"
        << "其他工作站收到更新 " << f.heard << " / " << f.expectedHeard << " 次，延迟 p50/p95/最大: " << fixed(f.refreshP50Ms)
        << " / " << fixed(f.refreshP95Ms) << " / " << fixed(f.refreshMaxMs) << " ms\n";
    // Duplicates found in the database and those the workstations' logs show are added together.
    const int duplicates = checks.duplicates + f.reportedDuplicates;
    out << "workstations=" << options.workstations << " bills=" << f.bills << " bills_per_s=" << fixed(f.billsPerSecond)
        << " p95_ms=" << fixed(f.p95Ms) << " refresh_p95_ms=" << fixed(f.refreshP95Ms) << " duplicates=" << duplicates
        << " drift=" << checks.drift << " false_success=" << checks.falseSuccess << "\n";
    out.flush();
    // Success needs every log, no errors, no duplicates and passing checks; anything else exits 1.
    return complete && f.errors == 0 && duplicates == 0 && checks.passed() ? 0 : 1;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tessary"));
    QTextStream err(stderr);
    QString error;
    const QStringList args = app.arguments().mid(1);
    // Help is answered before parsing, so it works even with otherwise invalid arguments.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        QTextStream(stdout) << LoadOptions::usage();
        return 0;
    }
    const std::optional<LoadOptions> options = parseLoadOptions(args, error);
    if (!options) {
        // Bad arguments exit with 2, after the usage text.
        err << "错误: " << error << "\n" << LoadOptions::usage();
        return 2;
    }
    // A child runs its workstation directly; only the parent's database errors are caught below.
    if (options->isChild())
        return runWorkstation(*options);
    try {
        return runParent(*options);
    } catch (const DbError &e) {
        // The detail, when there is one, follows the message in parentheses.
        err << "错误: " << e.message() << (e.detail().isEmpty() ? QString() : QStringLiteral(" (") + e.detail() + QLatin1Char(')'))
            << "\n";
        return 1;
    }
}
