#include "ConnectDatabase.h"
#include "AppContext.h"
#include "data/DbConfig.h"
#include "data/DecimalSettingsStore.h"

void ConnectDatabase(AppContext &ctx, const DatabaseStartup::Progress &progress)
{
    ctx.remote.attach(nullptr);
    ctx.db.reset();
    const DbConfig config = DbConfig::fromIni(ctx.paths.ProgramDir);   // its own message for a bad Driver
    try {
        std::unique_ptr<Database> db = DatabaseStartup::OpenExisting(config);
        DatabaseStartup::InitializeDatabase(*db, ctx.session, progress);
        // Every screen shows numbers with the decimals of this database (DecimaLengthSet).
        ctx.decimals = DecimalSettingsStore(*db).load();
        ctx.db = std::move(db);
        ctx.remote.attach(ctx.db.get());
    } catch (const NotTessaryDatabase &e) {
        // The reason is the whole point here: the user must not mistake it for a network fault.
        throw DbError(QStringLiteral("数据库无法连接!\n") + e.message(), e.detail());
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("数据库无法连接!"), e.message() + QLatin1Char(' ') + e.detail());
    }
}
