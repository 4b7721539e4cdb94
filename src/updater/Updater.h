#pragma once
#include <QString>
#include <QStringList>

// Copies the files of the download folder's update manifest into the program folder, once the
// program has ended, and starts the program again.
struct UpdaterOptions
{
    QString downloadDir;
    QString programDir;
    QString programPath;
    qint64 programPid = 0;    // 0: do not wait
    int waitMs = 120000;      // for the program to end
    int retryMs = 60000;      // per file that cannot be replaced yet
    bool restart = true;
};

class Updater
{
public:
    explicit Updater(UpdaterOptions options) : m_options(std::move(options)) {}
    // 0 when every listed file is in place. What failed is appended to update.log beside the program.
    int run();
    const QStringList &problems() const { return m_problems; }

private:
    bool waitForProgram() const;
    void install(const QString &name, const QByteArray &sha256);
    // One attempt; empty on success, else why not.
    QString replace(const QString &source, const QString &target) const;
    void writeLog() const;

    UpdaterOptions m_options;
    QStringList m_problems;
};
