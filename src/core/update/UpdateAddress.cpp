/*
 * Reads the update list address from the ini, judges whether an address may be fetched, and
 * derives the machine code sent with the list request as a hash, never as the raw id.
 */
#include "UpdateAddress.h"
#include "data/DbError.h"
#include "data/Ini.h"
#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QSysInfo>
#include <QUrlQuery>

namespace UpdateAddress {

QUrl listUrl(const Ini &ini, const QString &machineCode)
{
    // Trimmed, so a key of only spaces counts as missing.
    const QString text = ini.ReadIni(QStringLiteral("Update"), QStringLiteral("Url")).trimmed();
    if (text.isEmpty())
        throw RuleError(missingMessage());
    QUrl url(text);
    // The query starts from the one already in the configured Url, so its items are kept and the
    // two new ones are appended.
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("MachineCode"), machineCode);
    query.addQueryItem(QStringLiteral("ProductID"), QStringLiteral("16"));
    url.setQuery(query);
    return url;
}

QString missingMessage()
{
    return QStringLiteral("没有设置升级地址：请在 Tessary.ini 的 [Update] 节中填写 Url。");
}

QString refusal(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && scheme == QLatin1String("https") && !url.host().isEmpty())
        return {};
    if (url.isValid() && scheme == QLatin1String("http")) {
        const QString host = url.host().toLower();
        if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback())
            return {};
        return QStringLiteral("下载地址 %1 不安全：只允许 HTTPS（本机地址除外）。").arg(url.toDisplayString());
    }
    return QStringLiteral("下载地址 %1 无效：只允许 HTTPS。").arg(url.toDisplayString());
}

QString MachineCode(const QString &machineIdFile)
{
    QByteArray id;
    QFile file(machineIdFile);
    if (file.open(QIODevice::ReadOnly))
        id = file.readLine().trimmed();
    if (id.isEmpty())
        id = QSysInfo::machineUniqueId();
    return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex());
}

} // namespace UpdateAddress
