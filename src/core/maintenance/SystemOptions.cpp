/*
 * Reads and writes the program's system options in the System section of the ini file and applies
 * them. read turns each key into a field and falls back to a default when the stored text is
 * missing or out of range. write stores every field back as text, with flags as "1" or "0".
 * SaveSystemOptions validates with problem() and keeps the admin-only export flag from being
 * changed by others. It stores the decimals in the database when connected, then writes the ini
 * and updates the session and the backup path in the context. DatabaseLocation gives the text
 * naming where the data lives.
 */
#include "SystemOptions.h"
#include "data/DbConfig.h"
#include "data/DecimalSettingsStore.h"
#include "data/Ini.h"
#include "data/TextHelpers.h"
#include <QDir>
#include <QFileInfo>

namespace {

const QString System = QStringLiteral("System");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A stored index within [0, count), else the fallback (text that is not a number included).
int readIndex(const Ini &ini, const QString &key, int count, int fallback)
{
    bool ok = false;
    const int value = ini.ReadIni(System, key, QString::number(fallback)).trimmed().toInt(&ok);
    // Example with count 3 and fallback 0: a stored "2" gives 2, while "3", "-1" or "abc" give 0.
    return ok && value >= 0 && value < count ? value : fallback;
}

} // namespace

bool sameDecimals(const DecimalSettings &a, const DecimalSettings &b)
{
    return a.amount == b.amount && a.price == b.price && a.money == b.money;
}

SystemOptions SystemOptions::read(const Ini &ini, const QString &defaultBackupDir)
{
    SystemOptions o;
    o.exitTip = ini.ReadBool(System, QStringLiteral("ExitTip"));
    o.onlyAdminExportData = ini.ReadBool(System, QStringLiteral("OnlyAdminExportData"));
    o.shipmentAmount = ini.ReadBool(System, QStringLiteral("ShipmentAmount"));
    o.setStartDate = ini.ReadBool(System, QStringLiteral("SetStartDate"));
    o.billStartDate = parseDate(ini.ReadIni(System, QStringLiteral("BillStartDate")));
    o.stockType = readIndex(ini, QStringLiteral("StockType"), kStockTypeCount, 0);
    // With no stored key the fallback comes back as its own text, so a fresh ini gives shipment
    // type 1.
    o.shipmentType = readIndex(ini, QStringLiteral("ShipmentType"), kShipmentTypeCount, 1);
    o.trayOn = ini.ReadBool(System, QStringLiteral("TrayOn"));
    o.closeToMin = ini.ReadBool(System, QStringLiteral("CloseToMin"));
    o.autoBackPath = ini.ReadIni(System, QStringLiteral("AutoBackPath"));
    if (o.autoBackPath.isEmpty())
        o.autoBackPath = defaultBackupDir;
    o.autoBack = ini.ReadBool(System, QStringLiteral("AutoBack"));
    o.backgroundFile = ini.ReadIni(System, QStringLiteral("BackGroundFile"));
    // The position is only taken from plain digits; anything else leaves none chosen.
    const QString mode = ini.ReadIni(System, QStringLiteral("BackGroundMode")).trimmed();
    // The length test keeps toInt from overflowing on a long run of digits. A failed test leaves
    // backgroundMode at its default.
    if (IsDigits(mode) && mode.size() < 3 && mode.toInt() < kBackgroundModeCount)
        o.backgroundMode = mode.toInt();
    o.outType = readIndex(ini, QStringLiteral("OutType"), 4, 1);
    // Valid days run from 0 to kMaxExpiryWarnDays inclusive, hence a count one larger.
    o.expiryWarnDays = readIndex(ini, QStringLiteral("ExpiryWarnDays"), kMaxExpiryWarnDays + 1, 30);
    return o;
}

void SystemOptions::write(const Ini &ini) const
{
    ini.WriteIni(System, QStringLiteral("ExitTip"), flag(exitTip));
    ini.WriteIni(System, QStringLiteral("OnlyAdminExportData"), flag(onlyAdminExportData));
    ini.WriteIni(System, QStringLiteral("ShipmentAmount"), flag(shipmentAmount));
    ini.WriteIni(System, QStringLiteral("SetStartDate"), flag(setStartDate));
    // An invalid date is written as empty text rather than formatted.
    ini.WriteIni(System, QStringLiteral("BillStartDate"), billStartDate.isValid() ? formatDate(billStartDate) : QString());
    ini.WriteIni(System, QStringLiteral("StockType"), QString::number(stockType));
    ini.WriteIni(System, QStringLiteral("ShipmentType"), QString::number(shipmentType));
    ini.WriteIni(System, QStringLiteral("TrayOn"), flag(trayOn));
    ini.WriteIni(System, QStringLiteral("CloseToMin"), flag(closeToMin));
    ini.WriteIni(System, QStringLiteral("AutoBackPath"), autoBackPath);
    ini.WriteIni(System, QStringLiteral("AutoBack"), flag(autoBack));
    ini.WriteIni(System, QStringLiteral("BackGroundFile"), backgroundFile);
    ini.WriteIni(System, QStringLiteral("BackGroundMode"), QString::number(backgroundMode));
    ini.WriteIni(System, QStringLiteral("OutType"), QString::number(outType));
    ini.WriteIni(System, QStringLiteral("ExpiryWarnDays"), QString::number(expiryWarnDays));
}

QString SystemOptions::problem() const
{
    if (setStartDate && !billStartDate.isValid())
        return missingStartDateMessage();
    return {};
}

QString SystemOptions::missingStartDateMessage()
{
    return QStringLiteral("请选择录入单据开始时间！");
}

void SystemOptions::clearBackground(const Ini &ini)
{
    ini.WriteIni(System, QStringLiteral("BackGroundFile"), QString());
    ini.WriteIni(System, QStringLiteral("BackGroundMode"), QStringLiteral("-1"));
}

void SaveSystemOptions(AppContext &ctx, SystemOptions options, const DecimalSettings &decimals)
{
    if (const QString problem = options.problem(); !problem.isEmpty())
        throw RuleError(problem);
    const Ini ini = ctx.ini();
    // Only the administrator can change this flag; for anyone else the stored value replaces what
    // the dialog sent.
    if (!ctx.session.isAdministrator())
        options.onlyAdminExportData = ini.ReadBool(System, QStringLiteral("OnlyAdminExportData"));
    if (ctx.isConnected()) {
        const DecimalSettingsStore store(*ctx.db);
        // Unchanged decimals are not written, so a read-only database still takes the other options.
        if (!sameDecimals(store.load(), decimals))
            store.save(decimals);
        // Reloaded after saving so ctx.decimals holds what the database actually stores.
        ctx.decimals = store.load();
    }
    // The ini is written after the decimals, so if the decimal save throws, no option has been
    // written yet.
    options.write(ini);
    ctx.session.IssueByBatchNo = options.issuesByBatchNo();
    // An empty path leaves the current automatic backup folder in place.
    if (!options.autoBackPath.isEmpty())
        ctx.paths.AutoBackupDir = options.autoBackPath;
}

QString DatabaseLocation(const DbConfig &config)
{
    if (config.isPostgres())
        return QStringLiteral("%1:%2/%3").arg(config.host).arg(config.port).arg(config.name);
    return QDir::toNativeSeparators(QFileInfo(config.sqlitePath).absoluteFilePath());
}
