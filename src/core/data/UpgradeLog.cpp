/*
 * Records in the database which one-time tasks have run, in DBUpdateLog keyed by LogCode, and
 * writes field-change records to UpdateLog. Both go through the Database held by reference. Two
 * helpers are also provided: a scalar query read as text, and a new upper-case braced GUID.
 */
#include "UpgradeLog.h"
#include "Database.h"
#include <QUuid>

bool UpgradeLog::IsUpgradeDone(const QString &logCode) const
{
    // A task counts as done when the lookup on its code yields a valid value.
    return m_db.scalar(QStringLiteral("SELECT LogCode FROM DBUpdateLog WHERE LogCode = ?"), {logCode}).isValid();
}

void UpgradeLog::MarkUpgradeDone(const QString &logCode, const QString &logTitle) const
{
    // Only the date of marking is stored, not the time.
    m_db.exec(QStringLiteral("INSERT INTO DBUpdateLog (LogDate, LogCode, LogTitle) VALUES (?, ?, ?)"),
              {Database::dateParam(QDate::currentDate()), logCode, logTitle});
}

void UpgradeLog::WriteUpdateLog(int operId, int userId, const QString &tableName, const QString &priKeyValue,
                                const QString &updateFieldName, const QString &oldValue, const QString &newValue,
                                const QString &remark) const
{
    m_db.exec(QStringLiteral("INSERT INTO UpdateLog (OperID, UserID, TableName, PriKeyValue, UpdateFieldName, "
                             "OldValue, NewValue, AddDate, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {operId, userId, tableName, priKeyValue, updateFieldName, oldValue, newValue,
               Database::dateTimeParam(QDateTime::currentDateTime()), remark});
}

QString GetScalar(Database &db, const QString &sql, const QVariantList &params)
{
    return textValue(db.scalar(sql, params));
}

QString NewGuid()
{
    // toUpper makes the hex digits capital; the braces make the 38-character form.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}
