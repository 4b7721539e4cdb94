#pragma once
#include "UpdateList.h"
#include "UpdateManifest.h"
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>


// Fetches the update list and then the files to update, one after another, without blocking the
// event loop. Every address passes UpdateAddress::refusal, redirects included. A file is written
// under its list name into the download folder and its SHA-256 compared with the list's; when
// all files are in, the folder's update manifest names them for tessary-update.
class UpdateDownloader : public QObject
{
    Q_OBJECT
public:
    explicit UpdateDownloader(QObject *parent = nullptr);
    ~UpdateDownloader() override;

    // ProgramDir + "Update/": created when missing, emptied of files (sub-folders stay). Throws
    // RuleError when it cannot be made or emptied.
    static QString prepareFolder(const QString &programDir);

    // Ends in listFetched or failed.
    void fetchList(const QUrl &url);
    // Ends in downloadsFinished, failed (the file is deleted) or cancelled.
    void download(const QList<UpdateFile> &files, const QString &folder);
    // Aborts the running transfer; a partly written file is deleted.
    void cancel();
    bool busy() const { return m_reply != nullptr; }

signals:
    void listFetched(const QList<UpdateFile> &files);
    void fileStarted(const QString &fileName);
    void progress(const QString &fileName, qint64 received, qint64 total);
    void fileFinished(const QString &fileName);
    void downloadsFinished();
    void failed(const QString &message);
    void cancelled();

private:
    QNetworkReply *get(const QUrl &url);
    void listReplyFinished();
    void startNextFile();
    void fileDataArrived();
    void fileReplyFinished();
    void dropFile();

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QList<UpdateFile> m_queue;
    QString m_folder;
    UpdateFile m_current;
    QFile m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QList<UpdateManifest::Entry> m_done;
    qint64 m_received = 0;
    QString m_writeError;
};
