/*
 * Runs the update as a chain of asynchronous replies, with m_reply the only transfer in flight.
 * fetchList ends in listReplyFinished. download fills m_queue, and startNextFile takes files from
 * it one at a time. fileDataArrived streams each reply into m_file and the running hash, and
 * fileReplyFinished checks the hash and starts the next file. When the queue runs dry, the
 * manifest is written from m_done.
 */
#include "UpdateDownloader.h"
#include "UpdateAddress.h"
#include "data/DbError.h"
#include <QDir>
#include <QNetworkReply>

namespace {
// A list larger than this is not an update list.
constexpr qint64 MaxListBytes = 4 * 1024 * 1024;
}

UpdateDownloader::UpdateDownloader(QObject *parent) : QObject(parent) {}

UpdateDownloader::~UpdateDownloader()
{
    if (m_reply) {
        blockSignals(true);   // the receivers may be gone already
        cancel();
    }
}

QString UpdateDownloader::prepareFolder(const QString &programDir)
{
    const QString folder = QDir(programDir).filePath(QStringLiteral("Update")) + QLatin1Char('/');
    QDir dir(folder);
    // mkpath(".") creates the folder with any missing parents and succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        throw RuleError(QStringLiteral("无法创建下载目录 ") + folder);
    // Hidden and system files are listed too, so no stray file survives. Sub-folders are not
    // listed and stay.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : files) {
        if (!dir.remove(name))
            throw RuleError(QStringLiteral("无法清空下载目录中的文件 ") + folder + name);
    }
    return folder;
}

QNetworkReply *UpdateDownloader::get(const QUrl &url)
{
    QNetworkRequest request(url);
    // Redirects are followed only to addresses that pass the same check.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // A transfer that receives nothing for 30 seconds is aborted and ends with an error.
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_network.get(request);
    // With the user-verified policy, a redirect is followed only after redirectAllowed is emitted.
    // abort instead ends the reply with an error, which reaches the finished handlers. The reply
    // is the context, so the connection goes with it.
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (UpdateAddress::refusal(target).isEmpty())
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    return reply;
}

void UpdateDownloader::fetchList(const QUrl &url)
{
    if (const QString refused = UpdateAddress::refusal(url); !refused.isEmpty()) {
        emit failed(refused);
        return;
    }
    m_reply = get(url);
    // Only finished is connected: the whole list is read at once when the reply ends.
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownloader::listReplyFinished);
}

void UpdateDownloader::listReplyFinished()
{
    QNetworkReply *reply = m_reply;
    // Cleared before any signal, so busy() is false when receivers of failed or listFetched start
    // another transfer. deleteLater keeps the reply readable for the rest of this call.
    m_reply = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        emit failed(reply->errorString());
        return;
    }
    // Counts the bytes buffered when the reply has finished, so the list has already been held in
    // memory by then.
    if (reply->bytesAvailable() > MaxListBytes) {
        emit failed(QStringLiteral("文件列表过大"));
        return;
    }
    QList<UpdateFile> files;
    try {
        files = UpdateList::parse(reply->readAll());
    } catch (const DbError &e) {
        emit failed(e.message());
        return;
    }
    emit listFetched(files);
}

void UpdateDownloader::download(const QList<UpdateFile> &files, const QString &folder)
{
    m_queue = files;
    m_folder = folder;
    // Cleared so the manifest names only the files of this run.
    m_done.clear();
    startNextFile();
}

void UpdateDownloader::startNextFile()
{
    if (m_queue.isEmpty()) {
        // An empty file list still writes a manifest, with no entries.
        if (!UpdateManifest::write(m_folder, m_done)) {
            emit failed(QStringLiteral("无法写入更新清单 ") + m_folder + UpdateManifest::fileName());
            return;
        }
        emit downloadsFinished();
        return;
    }
    m_current = m_queue.takeFirst();
    const QUrl url(m_current.DownAddress);
    // The address is checked before the file is opened, so a refused address leaves no empty file
    // behind, and the rest of the queue is not started.
    if (const QString refused = UpdateAddress::refusal(url); !refused.isEmpty()) {
        emit failed(refused);
        return;
    }
    m_file.setFileName(m_folder + m_current.FileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        emit failed(QStringLiteral("无法写入文件 ") + m_file.fileName());
        return;
    }
    // The hash, count and write error restart for each file.
    m_hash.reset();
    m_received = 0;
    m_writeError.clear();
    emit fileStarted(m_current.FileName);
    m_reply = get(url);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateDownloader::fileDataArrived);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownloader::fileReplyFinished);
}

void UpdateDownloader::fileDataArrived()
{
    const QByteArray data = m_reply->readAll();
    m_hash.addData(data);
    // Data is written only while no write has failed. The first failed write aborts the reply.
    if (m_writeError.isEmpty() && m_file.write(data) != data.size()) {
        m_writeError = m_file.errorString();
        // abort makes finished fire with an error. There m_writeError, not the reply's error,
        // becomes the reason.
        m_reply->abort();
        return;
    }
    // Counted here rather than by downloadProgress, which stays silent for data that comes within
    // its first interval.
    m_received += data.size();
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // The total is -1 when the server sends no Content-Length.
    emit progress(m_current.FileName, m_received, announced.isValid() ? announced.toLongLong() : -1);
}

void UpdateDownloader::fileReplyFinished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (m_writeError.isEmpty() && reply->error() == QNetworkReply::NoError) {
        // Bytes still buffered when the reply finishes are hashed and written here, and flush
        // pushes QFile's buffer out before the file is checked.
        const QByteArray rest = reply->readAll();
        m_hash.addData(rest);
        if (m_file.write(rest) != rest.size() || !m_file.flush())
            m_writeError = m_file.errorString();
    }
    const QString name = m_current.FileName;
    if (!m_writeError.isEmpty() || reply->error() != QNetworkReply::NoError) {
        const QString reason = m_writeError.isEmpty() ? reply->errorString() : m_writeError;
        dropFile();
        emit failed(QStringLiteral("文件 %1 下载失败: %2").arg(name, reason));
        return;
    }
    m_file.close();
    // toHex gives lowercase hex, so the list's Sha256 must be lowercase to match: an uppercase
    // value always fails.
    if (m_hash.result().toHex() != m_current.Sha256) {
        dropFile();
        emit failed(QStringLiteral("文件 %1 校验失败").arg(name));
        return;
    }
    // The name and hash are recorded for the manifest, and the next file starts right away.
    m_done.append({name, m_current.Sha256});
    emit fileFinished(name);
    startNextFile();
}

void UpdateDownloader::cancel()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Disconnected first, so the abort's finished signal does not reach fileReplyFinished and
    // report a failure after the cancel.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    // Emptied so that no later step resumes the remaining files.
    m_queue.clear();
    // Only a file download has an open file. A list fetch has nothing to delete.
    if (m_file.isOpen())
        dropFile();
    emit cancelled();
}

void UpdateDownloader::dropFile()
{
    m_file.close();
    // remove deletes the partly written file under its list name.
    m_file.remove();
}
