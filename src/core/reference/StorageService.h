#pragma once
#include <QList>
#include <QString>

class Database;
struct Session;

struct StorageRecord
{
    int id = 0;                 // 0 for a new storage
    QString name;
    QString code;
    QString remark;
    QList<int> licenseTo;       // UserIDs allowed to use it; 0 = everybody; empty = only user 1
};

// Storages (库房) and the users allowed to use each (授权给: LicenseToID with the matching
// LicenseToName, always written together from the ids).
class StorageService
{
public:
    StorageService(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // StorageID, StorageName, StorageCode, LicenseToName, Remark, LicenseToID in key order.
    static QString listSql();
    StorageRecord load(int id) const;
    // Checks and writes the storage with its user list. Returns the id.
    int save(const StorageRecord &storage);
    // Refused while any goods has a balance in it ("该仓库正在使用中， 不能被删除！"), and while
    // documents, the ledger, bins or batches name it. Zero balance rows go with it.
    void remove(int id);
    // Throws what remove would refuse with, deleting nothing (asked before the user is asked).
    void checkRemovable(int id) const;

    // "1,3" <-> {1, 3}; anything but a number is dropped.
    static QList<int> parseIds(const QString &text);
    static QString joinIds(const QList<int> &ids);
    // The names LicenseToName shows for the ids, in the same order ("所有人" for 0).
    QStringList licenseNames(const QList<int> &ids) const;

private:
    Database &m_db;
    const Session &m_session;
};
