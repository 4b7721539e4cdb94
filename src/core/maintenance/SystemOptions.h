#pragma once
#include "app/AppContext.h"
#include <QDate>
#include <QString>

class Ini;
struct DbConfig;

// The workstation's options of section "System" in Tessary.ini as one value: check boxes are
// "1"/"0", drop-downs their 0-based index, the start date "yyyy-MM-dd".
struct SystemOptions
{
    static constexpr int kStockTypeCount = 6;       // 采购收货入库 ... 借出还入
    static constexpr int kShipmentTypeCount = 5;    // 采购退货出库 ... 借入还出
    static constexpr int kBackgroundModeCount = 4;  // 居中, 平铺, 拉伸, 左端对齐
    static constexpr int kMaxExpiryWarnDays = 3650;

    bool exitTip = false;              // ExitTip
    bool onlyAdminExportData = false;  // OnlyAdminExportData
    bool shipmentAmount = false;       // ShipmentAmount
    bool setStartDate = false;         // SetStartDate
    QDate billStartDate;               // BillStartDate; invalid = empty
    int stockType = 0;                 // StockType
    int shipmentType = 1;              // ShipmentType
    bool trayOn = false;               // TrayOn
    bool closeToMin = false;           // CloseToMin
    QString autoBackPath;              // AutoBackPath
    bool autoBack = false;             // AutoBack
    QString backgroundFile;            // BackGroundFile
    int backgroundMode = -1;           // BackGroundMode; -1 = none chosen
    int outType = 1;                   // OutType: 1 先进先出, 2 按入库批次出库, 3 按库房出库, 0 none
    int expiryWarnDays = 30;           // ExpiryWarnDays: batches expiring within these days are flagged

    // Values out of range read as the start values (ShipmentType outside 0-4 as 1); the backup
    // folder defaults to defaultBackupDir.
    static SystemOptions read(const Ini &ini, const QString &defaultBackupDir);
    void write(const Ini &ini) const;
    // The first reason the options cannot be saved; empty when they can.
    QString problem() const;
    static QString missingStartDateMessage();   // "请选择录入单据开始时间！"
    // 删除背景: writes an empty BackGroundFile and BackGroundMode "-1" at once.
    static void clearBackground(const Ini &ini);
    // OutType "2" (按入库批次出库): stock-out lines issue from the batch their number names.
    bool issuesByBatchNo() const { return outType == 2; }
    static bool issuesByBatchNo(const Ini &ini) { return read(ini, {}).issuesByBatchNo(); }
};

bool sameDecimals(const DecimalSettings &a, const DecimalSettings &b);

// Saves what the options dialog shows. The first problem is a RuleError and nothing is saved.
// Decimals go to DecimaLengthSet (one transaction) when a database is connected and they
// changed, then become ctx.decimals; OnlyAdminExportData only changes for user 1; the backup
// folder becomes ctx.paths.AutoBackupDir. Throws DbError when the decimals cannot be written
// (the INI is then left alone).
void SaveSystemOptions(AppContext &ctx, SystemOptions options, const DecimalSettings &decimals);

// Where the data live, as the options show it: the SQLite file, or host:port/dbname.
QString DatabaseLocation(const DbConfig &config);
