/*
 * Parses the command line into UpdaterOptions, runs the Updater, prints each problem to stderr and
 * returns its exit code. The code is 0 when everything succeeded, 1 when there were problems and 2
 * when the arguments were wrong.
 */
#include "Updater.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessary-update"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Copies the files named in DOWNLOAD-DIR/update.manifest into PROGRAM-DIR once the program has ended, "
        "then starts PROGRAM again. What could not be copied is written to update.log beside PROGRAM."));
    parser.addHelpOption();
    const QCommandLineOption pid(QStringLiteral("pid"), QStringLiteral("Wait until this process has ended."), QStringLiteral("pid"));
    const QCommandLineOption wait(QStringLiteral("wait-ms"), QStringLiteral("Longest wait for the process (default 120000)."),
                                  QStringLiteral("ms"), QStringLiteral("120000"));
    const QCommandLineOption retry(QStringLiteral("retry-ms"),
                                   QStringLiteral("How long a file that cannot be replaced is retried (default 60000)."),
                                   QStringLiteral("ms"), QStringLiteral("60000"));
    const QCommandLineOption noRestart(QStringLiteral("no-restart"), QStringLiteral("Do not start the program afterwards."));
    parser.addOptions({pid, wait, retry, noRestart});
    parser.addPositionalArgument(QStringLiteral("download-dir"), QStringLiteral("Folder of the downloaded files."));
    parser.addPositionalArgument(QStringLiteral("program-dir"), QStringLiteral("Folder the files are copied into."));
    parser.addPositionalArgument(QStringLiteral("program"), QStringLiteral("The program to start again."));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    bool numbers = true;
    // Reads an option as a non-negative integer; a bad or negative value clears numbers. That flag
    // is checked only after all options have been read.
    auto number = [&](const QCommandLineOption &option) {
        bool ok = false;
        const qint64 value = parser.value(option).toLongLong(&ok);
        numbers = numbers && ok && value >= 0;
        return value;
    };
    UpdaterOptions options;
    // Without --pid the updater does not wait for any process.
    options.programPid = parser.isSet(pid) ? number(pid) : 0;
    // wait-ms and retry-ms have default values, so they fail only when given badly.
    options.waitMs = int(number(wait));
    options.retryMs = int(number(retry));
    options.restart = !parser.isSet(noRestart);
    // Exactly three positional arguments are required; otherwise the help text goes to stderr, and
    // exit code 2 keeps this case apart from the updater's 1.
    if (args.size() != 3 || !numbers) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    options.downloadDir = args.at(0);
    options.programDir = args.at(1);
    options.programPath = args.at(2);
    Updater updater(options);
    const int code = updater.run();
    for (const QString &problem : updater.problems())
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return code;
}
