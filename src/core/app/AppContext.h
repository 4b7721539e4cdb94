#pragma once
#include "RemoteChanges.h"
#include "access/Session.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/Ini.h"
#include <QObject>
#include <memory>

// Decimal places shown for quantities, prices and money (DecimaLengthSet; 2/2/2 at start).
struct DecimalSettings
{
    int amount = 2;
    int price = 2;
    int money = 2;
};

// Tells open windows that stock figures changed. The core emits; screens listen. The core never
// reaches into a window.
class StockNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void stockChanged();
};

// What the running program shares: paths, the one database connection, the login session,
// the decimal settings and the change notifications (own and other workstations'). Handed to every screen; not a global.
class AppContext
{
public:
    AppPaths paths;
    std::unique_ptr<Database> db;
    Session session;
    DecimalSettings decimals;
    StockNotifier notifier;
    // Changes other workstations commit; attached to db while it is connected.
    RemoteChanges remote;

    Ini ini() const { return Ini(paths.ConfigPath); }
    bool isConnected() const { return db && db->isOpen(); }
    Database &database()
    {
        // A lost server connection is handed out too: its statements say it is being reopened.
        if (!db || (!db->isOpen() && !db->isConnectionLost()))
            throw DbError(QStringLiteral("数据库无法连接!"));
        return *db;
    }
};
