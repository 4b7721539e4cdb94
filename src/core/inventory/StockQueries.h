#pragma once
#include "reports/BoundSql.h"
#include "reports/TableExport.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
struct Session;

// The row number (序号) in the export lists of the stock screens.
inline const QString kRowNumberField = QStringLiteral("RecID");

// The filters of the stock summary.
struct StockSummaryFilter
{
    int storageId = 0;          // 0: every storage the user may use
    int goodsTypeId = 0;        // 0: every type; otherwise this type and all types below it
    QString goodsName;          // matches the name or its pinyin initials
    QString goodCode;
    QString goodsSpec;
    QString model;
    bool showZero = true;       // list goods whose quantity is 0
    // The goods condition from the condition dialog. When set it replaces the type and text
    // filters, and retired goods are listed as well.
    std::optional<BoundSql> goodsCondition;
};

// What the stock detail's first page shows.
struct GoodsBaseInfo
{
    bool found = false;
    QString goodsName, goodCode, goodsSpec, model, brand, producingArea, manufacturer, unitName, remark;
    double salePrice = 0;
    double stockPrice = 0;
    double stockAmount = 0;     // over every storage
};

// The statements of the stock inquiry: the stock summary, the stock detail pages and the in/out
// detail with its running balance. List statements come back as BoundSql for the screens' models;
// every value in them is bound.
class StockQueries
{
public:
    StockQueries(Database &db, const Session &session);

    // Summary quantities and prices are cut down to five decimals (towards minus infinity; from
    // 1e12 on a value shows as itself); a floating-point residue below 1e-9 counts as 0.
    // Fields: GoodsID, GoodsName, GoodsTypeName,
    // GoodCode, Spec, Model, GoodsUnitName, Amount, AvePrice, SalePrice, SaleTotalPrice, Brand,
    // LowerStorage, TopStorage, Remark, Color, ProducingArea, BarCode. Ordered by goods type.
    BoundSql summary(const StockSummaryFilter &filter) const;
    // The same rows in the same order, summed goods by goods as they are read, so the first rows
    // of a long summary come without summing every balance row first (a whole read costs more):
    // for a list's first rows (QueryModel::setQuery). Empty on SQLite, which reads on as it goes.
    BoundSql summaryFirstRows(const StockSummaryFilter &filter) const;

    // Stock detail pages of one goods item.
    GoodsBaseInfo goodsBaseInfo(int goodsId) const;
    // Fields in display order after the keys: InitID, StorageID, InitDate, GoodsUnitName, Amount, Price,
    // Cost, UserName, StorageName, Remark.
    BoundSql initialStock(int goodsId) const;
    // StockBillID, StockTypeID, CName, StorageName, StockDate, Amount, UnitPrice, TotalPrice, Manager,
    // Remark, ProduceDate, PeriodOfValidity, BatchNo, UserName.
    BoundSql stockInLines(int goodsId) const;
    // ShipmentBillID, CName, StorageName, ShipmentDate, Amount, UnitPrice, TotalPrice, Remark, Manager, UserName.
    BoundSql stockOutLines(int goodsId) const;
    // CheckID, Manager, CheckDate, Amount, BalanceAmount, CheckAmount, Remark, UserName.
    BoundSql checkLines(int goodsId) const;

    // One goods item's movements from every document (opening stock, stock-in, transfers, stock-out,
    // checks) in date order, with the running balance RetainAmount over all of them. storageId 0
    // means every storage the user may use. The dates only filter the rows shown; the balance still
    // counts the movements before them. Fields: ChangeDate, TypeName, StorageName, StockIn, StockOut,
    // RetainAmount, CustomerName, DeliverAddress, PaperCode, Remark, ChangeType (1 in, 2 out),
    // StorageID, SortRank.
    BoundSql movements(int goodsId, int storageId, const QDate &from = {}, const QDate &to = {}) const;

    QString storageName(int storageId) const;

    // True when the user may not see goods names (UserInfo.NotAllowViewGoodName = 1).
    static bool goodsNameHidden(const Database &db, int userId);
    // The columns the stock summary exports: reduced when names are hidden, or when only the
    // administrator (user 1) may export every field.
    static QList<ExportColumn> summaryExportFields(bool nameHidden, bool onlyAdminExportsAll, bool isAdministrator);
    static QList<ExportColumn> movementExportFields();

private:
    QList<int> allowedStorages() const;
    BoundSql summaryStatement(const StockSummaryFilter &filter, bool perGoods) const;
    Database &m_db;
    const Session &m_session;
};
