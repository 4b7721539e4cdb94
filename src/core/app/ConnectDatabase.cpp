#include "ConnectDatabase.h"
#include "AppContext.h"
#include "data/DbConfig.h"
#include <QFileInfo>

void ConnectDatabase(AppContext &ctx, const DatabaseStartup::Progress &progress)
{
    ctx.db.reset();
    const DbConfig config = DbConfig::fromIni(ctx.paths.ProgramDir);
    if (!config.isPostgres() && !QFileInfo::exists(config.sqlitePath))
        throw DbError(QStringLiteral("数据库无法连接!"), config.sqlitePath);
    auto db = std::make_unique<Database>(config);
    try {
        db->open();
        DatabaseStartup::InitializeDatabase(*db, ctx.session, progress);
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("数据库无法连接!"), e.message() + QLatin1Char(' ') + e.detail());
    }
    ctx.db = std::move(db);
}
