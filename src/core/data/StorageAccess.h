#pragma once
#include <QList>
#include <QString>

class Database;
struct Session;

// Which storages the logged-in user may use (StorageInfo.LicenseToID).
class StorageAccess
{
public:
    explicit StorageAccess(Database &db) : m_db(db) {}
    // "0,<id>,<id>..." in table order: user 1 gets every storage; others those whose list holds 0 or
    // their own id. Screens put it into "StorageID IN (...)"; the leading 0 keeps the list valid.
    QString GetAllowedStorageIDs(const Session &session) const;
    QList<int> allowedStorageIds(const Session &session) const;
    // The first storage in table order, 0 when there is none.
    int GetFirstStorageID() const;
private:
    Database &m_db;
};
