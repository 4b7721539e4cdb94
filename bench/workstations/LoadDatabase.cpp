/*
 * Prepares and describes the database of a load run. A configuration is turned into one text value
 * and back, so the workstation processes are handed the same database on their command line, and
 * fromIniFile reads an INI file of any name. prepare creates the schema only in a database without
 * tables and initializes it. It fills in demo data only when there is no stock balance, then makes
 * sure the load role and a user per workstation exist. It takes an administrator session such as
 * the one administrator() builds.
 */
#include "LoadDatabase.h"
#include "access/LoginService.h"
#include "access/RoleService.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "access/UserService.h"
#include "data/Database.h"
#include "data/DatabaseStartup.h"
#include "data/Schema.h"
#include "engine/StockLedger.h"
#include "maintenance/DemoData.h"
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

namespace LoadDatabase {

namespace {

const QString kRoleName = QStringLiteral("多工作站负载");

// The role is looked up by name among the roles UserService lists, so repeated runs on one
// database reuse it; only when it is absent is a new role with stock-in, stock-out and stock-query
// rights saved, and the id save returns is used.
int loadRole(Database &db, const Session &admin)
{
    RoleService roles(db, admin);
    for (const NamedEntry &role : UserService(db, admin).roles()) {
        if (role.name == kRoleName)
            return role.id;
    }
    return roles.save(RoleRecord{0, kRoleName, QStringLiteral("入库、出库、库存查询"),
                                 {RightId::StockIn, RightId::StockOut, RightId::StockQuery}});
}

}

QString loginName(int index)
{
    // The index counts from 0 and is padded to two digits: 0 gives ws01, 11 gives ws12, and from
    // 99 up the number simply grows to three digits.
    return QStringLiteral("ws%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

QString describe(const DbConfig &config)
{
    // SQLite is written as a path after a sqlite= prefix, which fromDescription recognises; a
    // server is written as key=value pairs, with user and schema added only when set.
    if (!config.isPostgres())
        return QStringLiteral("sqlite=") + config.sqlitePath;
    QString text = QStringLiteral("host=%1 port=%2 dbname=%3").arg(config.host).arg(config.port).arg(config.name);
    if (!config.user.isEmpty())
        text += QStringLiteral(" user=") + config.user;
    if (!config.schema.isEmpty())
        text += QStringLiteral(" schema=") + config.schema;
    return text;
}

DbConfig fromDescription(const QString &text)
{
    // mid(7) drops the seven characters of the sqlite= prefix.
    if (text.startsWith(QLatin1String("sqlite=")))
        return DbConfig::sqlite(text.mid(7));
    return DbConfig::fromConnectionString(text);
}

DbConfig fromIniFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw DbError(QStringLiteral("找不到配置文件 ") + path);
    // fromIni takes a folder and reads Tessary.ini in it, which is why a file of another name is
    // first copied under that name.
    if (file.fileName() == QLatin1String("Tessary.ini"))
        return DbConfig::fromIni(file.absolutePath());
    // Another name: read through a copy under the program's name; an SQLite file lies beside it.
    QTemporaryDir copyDir;
    if (!copyDir.isValid() || !QFile::copy(file.absoluteFilePath(), copyDir.filePath(QStringLiteral("Tessary.ini"))))
        throw DbError(QStringLiteral("无法读取配置文件 ") + path);
    DbConfig config = DbConfig::fromIni(copyDir.path());
    // The SQLite path is set to Tessary.db beside the given INI file, not to anything under the
    // temporary folder, which is deleted when copyDir goes out of scope on return.
    if (!config.isPostgres())
        config.sqlitePath = file.absoluteDir().filePath(QStringLiteral("Tessary.db"));
    return config;
}

Session administrator()
{
    // The session is built directly, as user 1 of type 0 marked logged in, without going through
    // LoginService.
    Session s;
    s.LoggedIn = true;
    s.UserID = 1;
    s.UserType = 0;
    s.UserName = QStringLiteral("系统管理员");
    return s;
}

QStringList prepare(Database &db, const Session &admin, int workstations, int goods)
{
    // A database without the schema is accepted only when it holds no tables at all; one with
    // other tables is refused with NotTessaryDatabase.
    if (!Schema::exists(db)) {
        if (!DatabaseStartup::holdsNoTables(db))
            throw NotTessaryDatabase(QStringLiteral("数据库中已有其他数据表，不是 Tessary 数据库"));
        Schema::create(db);
    }
    DatabaseStartup::InitializeDatabase(db, admin);
    // Demo data is generated only when the ledger has no balances, so a database holding stock is
    // used as it is; 365 days ending today start at today minus 364 days.
    if (StockLedger(db, admin).Balances().isEmpty()) {
        DemoOptions demo;
        demo.goods = goods;
        demo.storages = 3;
        demo.bills = 1500;
        demo.days = 365;
        demo.firstDate = QDate::currentDate().addDays(-demo.days + 1);
        DemoData::generate(db, demo);
        // A server gathers statistics of new tables in the background a while later; without them
        // the first minute of saves runs on plans made for empty tables.
        if (db.dialect().isPostgres())
            db.execRaw(QStringLiteral("ANALYZE"));
    }
    const int role = loadRole(db, admin);
    QStringList names;
    LoginService login(db);
    UserService users(db, admin);
    for (int i = 0; i < workstations; ++i) {
        names << loginName(i);
        // A session that opens means the user exists already and is skipped, but its login name is
        // still returned; otherwise a user with the load role is saved under that name.
        Session probe;
        if (login.openSession(names.last(), probe))
            continue;
        UserRecord user;
        user.userName = QStringLiteral("工作站%1").arg(i + 1);
        user.loginName = names.last();
        user.roleIds = {role};
        users.save(user);
    }
    return names;
}

}
