/*
 * Builds the batch stock report: one row per receipt batch whose remaining amount is not zero,
 * with goods, type, unit and storage names joined in. Each row also carries the days left before
 * expiry and an expiry state that the grid uses to tone rows. stock() assembles the filter panel
 * and column lists and hands the statement the current date. stockStatement validates the warning
 * days through warnDays, then appends storage, goods type, keyword and expiry conditions in that
 * order, so each condition's parameters follow its own text.
 */
#include "BatchReports.h"
#include "ReportSql.h"
#include "data/Database.h"
#include "reference/GoodsTypes.h"

using namespace ReportSql;

namespace BatchReports {

namespace {
const QString kStorage = QStringLiteral("Cmb_Storage");
const QString kKeyword = QStringLiteral("Edt_Keyword");
const QString kGoodsType = QStringLiteral("Cmb_GoodsType");
const QString kExpiry = QStringLiteral("Cmb_Expiry");
const QString kWarnDays = QStringLiteral("Edt_WarnDays");
constexpr int kMaxWarnDays = 3650;
}

// An empty box means no warning window. Text such as "30" gives 30, while "-1", "abc" or "4000"
// throw RuleError quoting the entered text.
int warnDays(const ReportFilterValues &values)
{
    const QString text = values.text(kWarnDays);
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int days = text.toInt(&ok);
    if (!ok || days < 0 || days > kMaxWarnDays)
        throw RuleError(QStringLiteral("预警天数应为 0 到 %1 之间的整数: %2").arg(kMaxWarnDays).arg(text));
    return days;
}

BoundSql stockStatement(const ReportFilterValues &v, Database &db, const Session &session, const QDate &today)
{
    const int days = warnDays(v);
    const QVariant day = Database::dateParam(today);
    // Expired: the expiry day is before today; warning: it comes within the warning days.
    const QString expired = QStringLiteral("(A.PeriodOfValidity IS NOT NULL AND A.PeriodOfValidity < ?)");
    const QString soon = QStringLiteral("(A.PeriodOfValidity IS NOT NULL AND A.PeriodOfValidity >= ? AND A.PeriodOfValidity < ?)");
    // The warning window ends before the day after today + days, so it covers today through today
    // + days inclusive. With 30 days, a batch expiring in exactly 30 days is warned but one
    // expiring in 31 is not; with 0, only batches expiring today are.
    const QVariant warnEnd = Database::dateParam(today.addDays(days + 1));
    BoundSql sql;
    // The four values follow the placeholders in text order: today for the dialect's day count,
    // today for expired, then today and the window end for soon. ExpiryState tests expired first,
    // giving 2, then the window, giving 1. A batch without an expiry date gets 0 and a null
    // DaysLeft. The WHERE keeps negative remaining amounts as well as positive ones.
    sql.append(QStringLiteral(
                   "SELECT G.GoodsName, G.GoodCode, G.Spec, U.GoodsUnitName, T.GoodsTypeName, S.StorageName, A.BatchNo, "
                   "A.AddDate, A.Amount, A.RetainAmount, A.Price, A.RetainAmount * A.Price AS TotalPrice, A.ProduceDate, "
                   "A.PeriodOfValidity, CASE WHEN A.PeriodOfValidity IS NULL THEN NULL ELSE %1 END AS DaysLeft, "
                   "A.GoodsSection, CASE WHEN %2 THEN 2 WHEN %3 THEN 1 ELSE 0 END AS ExpiryState, "
                   "A.GoodsID, A.StorageID, A.DetailID "
                   "FROM GoodsStockDetail A JOIN GoodsInfo G ON A.GoodsID = G.GoodsID "
                   "LEFT JOIN GoodsType T ON G.GoodsTypeID = T.GoodsTypeID "
                   "LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID "
                   "LEFT JOIN StorageInfo S ON A.StorageID = S.StorageID WHERE A.RetainAmount <> 0")
                   .arg(db.dialect().daysFromParam(QStringLiteral("A.PeriodOfValidity")), expired, soon),
               {day, day, day, warnEnd});
    appendStorageRights(sql, QStringLiteral("A.StorageID"), v.storageId(kStorage), db, session);
    // A type key of zero or less adds no type condition.
    if (const int type = v.key(kGoodsType); type > 0) {
        // A type counts with every type below it.
        QVariantList params;
        const QString list = placeholderList(GoodsTypes(db).subtree(type), params);
        sql.append(QStringLiteral(" AND G.GoodsTypeID IN (%1)").arg(list), params);
    }
    // The keyword may match the goods name, code, spec, PY or batch number.
    appendLikeAny(sql,
                  {QStringLiteral("G.GoodsName"), QStringLiteral("G.GoodCode"), QStringLiteral("G.Spec"), QStringLiteral("G.PY"),
                   QStringLiteral("A.BatchNo")},
                  v.text(kKeyword));
    // An empty choice adds nothing. The two other choices reuse the SELECT's own conditions with
    // fresh parameters, so the filter agrees with the row toning.
    const QString expiry = v.text(kExpiry);
    if (expiry == QLatin1String("expired"))
        sql.append(QStringLiteral(" AND ") + expired, {day});
    else if (expiry == QLatin1String("soon"))
        sql.append(QStringLiteral(" AND ") + soon, {day, warnEnd});
    // Putting the detail key last keeps the order stable among batches of one goods, storage and
    // entry day.
    sql.append(QStringLiteral(" ORDER BY G.GoodsName, A.GoodsID, A.StorageID, A.AddDate, A.DetailID"));
    return sql;
}

ReportDefinition stock()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_BatchStock");
    d.caption = QStringLiteral("批次库存");
    d.runCaption = QStringLiteral("查询(&F)");
    d.hasDesign = false;
    // The warning days start at 30 and are tied to the ExpiryWarnDays setting key.
    ReportFilter warn = ReportFilter::text(kWarnDays, QStringLiteral("预警天数"));
    warn.initialText = QStringLiteral("30");
    warn.settingKey = QStringLiteral("ExpiryWarnDays");
    d.filters = {ReportFilter::storage(kStorage, QStringLiteral("仓库名称")),
                 ReportFilter::text(kKeyword, QStringLiteral("商品或批号")),
                 ReportFilter::lookupList(kGoodsType, QStringLiteral("商品分类"), ReportLookup::GoodsType),
                 ReportFilter::choice(kExpiry, QStringLiteral("有效期"),
                                      {{QStringLiteral("全部"), QString()},
                                       {QStringLiteral("已过期"), QStringLiteral("expired")},
                                       {QStringLiteral("预警期内到期"), QStringLiteral("soon")}}),
                 warn};
    // Reading the clock only here keeps stockStatement callable for any fixed day.
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        return stockStatement(v, db, session, QDate::currentDate());
    };
    d.columns = {{"GoodsName", "商品名称"},    {"GoodCode", "商品编码"},      {"Spec", "商品规格"},
                 {"GoodsUnitName", "单位"},    {"GoodsTypeName", "商品分类"}, {"StorageName", "仓库名称"},
                 {"BatchNo", "批号"},          {"AddDate", "入库日期"},       {"Amount", "入库数量"},
                 {"RetainAmount", "剩余数量"}, {"Price", "单价"},             {"TotalPrice", "剩余金额"},
                 {"ProduceDate", "生产日期"},  {"PeriodOfValidity", "有效期至"}, {"DaysLeft", "剩余天数"},
                 {"GoodsSection", "货位"}};
    // The state, the keys and the detail id are appended with the flag true and captions equal to
    // their field names; ExpiryState is also the row tone field.
    for (const char *field : {"ExpiryState", "GoodsID", "StorageID", "DetailID"})
        d.columns.append({QString::fromLatin1(field), QString::fromLatin1(field), true});
    d.rowToneField = QStringLiteral("ExpiryState");
    d.footerSums = {QStringLiteral("RetainAmount"), QStringLiteral("TotalPrice")};
    d.footerCaptionField = QStringLiteral("GoodsName");
    d.exportFileName = QStringLiteral("批次库存");
    d.printColumns = {{"RecID", "序号", 10},        {"GoodsName", "商品名称", 40},      {"GoodCode", "商品编码", 24},
                      {"Spec", "商品规格", 22},      {"StorageName", "仓库名称", 24},    {"BatchNo", "批号", 24},
                      {"AddDate", "入库日期", 22},   {"RetainAmount", "剩余数量", 20, true},   {"Price", "单价", 18},
                      {"TotalPrice", "剩余金额", 22, true}, {"PeriodOfValidity", "有效期至", 22}, {"DaysLeft", "剩余天数", 16}};
    d.orientation = QPageLayout::Landscape;
    return d;
}

} // namespace BatchReports
