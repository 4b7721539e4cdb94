#pragma once
#include <QString>

class Database;

// Once-per-database tasks (DBUpdateLog) and the audit of goods merges (UpdateLog).
class UpgradeLog
{
public:
    explicit UpgradeLog(Database &db) : m_db(db) {}
    bool IsUpgradeDone(const QString &logCode) const;
    void MarkUpgradeDone(const QString &logCode, const QString &logTitle) const;
    void WriteUpdateLog(int operId, int userId, const QString &tableName, const QString &priKeyValue,
                        const QString &updateFieldName, const QString &oldValue, const QString &newValue,
                        const QString &remark) const;
private:
    Database &m_db;
};

// First column of the first row as text ("" when there is none). Values are bound, never pasted.
QString GetScalar(Database &db, const QString &sql, const QVariantList &params = {});
// A new GUID in the 38-character form with braces.
QString NewGuid();
