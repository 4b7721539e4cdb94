#pragma once
#include <QString>
#include <QUrl>

class Ini;

// Where the update list comes from and which addresses may be fetched at all.
namespace UpdateAddress {

// [Update] Url of Tessary.ini, with the query items MachineCode and ProductID=16 added. Throws
// RuleError(missingMessage()) when the key is empty.
QUrl listUrl(const Ini &ini, const QString &machineCode);
QString missingMessage();

// Empty when url may be fetched: HTTPS, or plain HTTP to this machine's loopback (127.0.0.1, ::1,
// localhost). Otherwise the message that says why not.
QString refusal(const QUrl &url);

// Hex SHA-256 of the machine's id (the first line of machineIdFile, else Qt's unique machine id):
// the server can tell machines apart without learning the id itself.
QString MachineCode(const QString &machineIdFile = QStringLiteral("/etc/machine-id"));

} // namespace UpdateAddress
