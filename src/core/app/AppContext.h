#pragma once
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
// the decimal settings and the change notifications. Handed to every screen; not a global.
class AppContext
{
public:
    AppPaths paths;
    std::unique_ptr<Database> db;
    Session session;
    DecimalSettings decimals;
    StockNotifier notifier;

    Ini ini() const { return Ini(paths.ConfigPath); }
    bool isConnected() const { return db && db->isOpen(); }
    Database &database()
    {
        if (!db || !db->isOpen())
            throw DbError(QStringLiteral("数据库无法连接!"));
        return *db;
    }
};
