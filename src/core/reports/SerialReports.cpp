/*
 * Builds the serial-number search report: each serial written on a stock-in line of a kind-1 stock
 * bill, with its goods, supplier, receipt date and the latest shipment listing it. piecesOf turns
 * the comma-joined PNs column of stock-in and shipment lines into one row per serial through a
 * recursive CTE. search() joins those rows to bills, goods and customers and numbers receipts and
 * issues per serial. An entered serial narrows the split lines and then the final rows, and the
 * keyword and storage conditions follow the fixed WHERE 1 = 1.
 */
#include "SerialReports.h"
#include "ReportSql.h"
#include "data/Database.h"
#include "documents/SerialStock.h"

using namespace ReportSql;

namespace SerialReports {

namespace {

// A CTE splitting column PNs of the lines of table at "," into (LineKey, Pos, PN): every piece
// in order, empty ones as ''. source names the lines; onlySerial narrows to lines holding it.
BoundSql piecesOf(const QString &name, const QString &key, const QString &source, const QString &onlySerial, const Database &db)
{
    // Rest holds the part of the list not split yet; position is the SQL expression, built through
    // sqlPosition for db, that locates the first comma in it.
    const QString position = sqlPosition(db, QStringLiteral("','"), QStringLiteral("Rest"));
    BoundSql sql;
    // Rest gets a trailing comma so every piece, the last one too, ends at a comma. The anchor row
    // has Pos 0 and PN '', which callers drop with PN <> ''. The source must alias the lines table
    // as A.
    sql.append(QStringLiteral("%1(LineKey, Pos, PN, Rest) AS (SELECT A.%2, 0, CAST('' AS TEXT), CAST(A.PNs || ',' AS TEXT) FROM %3 "
                              "WHERE A.PNs <> ''")
                   .arg(name, key, source));
    if (!onlySerial.isEmpty()) {
        // Wrapping both the list and the serial in commas matches whole pieces only: serial 12 is
        // found in ',5,12,' but not in ',5,123,'.
        sql.append(QStringLiteral(" AND ") + sqlPosition(db, QStringLiteral("?"), QStringLiteral("(',' || A.PNs || ',')"))
                       + QStringLiteral(" > 0"),
                   {QStringLiteral(",%1,").arg(onlySerial)});
    }
    // Each step takes the text before the first comma as the next piece. Rest 'a,b,' gives Pos 1
    // 'a' with Rest 'b,', then Pos 2 'b' with Rest '', where recursion stops.
    sql.append(QStringLiteral(" UNION ALL SELECT LineKey, Pos + 1, CAST(substr(Rest, 1, %1 - 1) AS TEXT), CAST(substr(Rest, %1 + 1) AS TEXT) "
                              "FROM %2 WHERE Rest <> '')")
                   .arg(position, name));
    return sql;
}

}

ReportDefinition search()
{
    ReportDefinition d;
    d.formName = QStringLiteral("TFm_PnsSearch");
    d.caption = QStringLiteral("串号查询");
    d.runCaption = QStringLiteral("查询(&F)");
    d.hasPrint = false;
    d.hasDesign = false;
    d.filters = {ReportFilter::text(QStringLiteral("Edt_Keyword"), QStringLiteral("关键字")),
                 ReportFilter::text(QStringLiteral("Edt_PN"), QStringLiteral("串号"))};
    d.statement = [](const ReportFilterValues &v, Database &db, const Session &session) {
        const QString serial = v.text(QStringLiteral("Edt_PN"));
        BoundSql sql;
        // The WITH query sits inside SELECT * FROM (...) S so the closing ORDER BY sorts on S's
        // columns; every ordering column must stay in the inner select list.
        sql.append(QStringLiteral("SELECT * FROM (WITH RECURSIVE "));
        sql.append(piecesOf(QStringLiteral("InPieces"), QStringLiteral("DetailID"),
                            QStringLiteral("StockDetail A JOIN StockBill E ON A.StockBillID = E.StockBillID AND E.StockTypeID = 1"),
                            serial, db));
        sql.append(QStringLiteral(", "));
        // Shipment pieces carry the ShipmentBillID, which Issued joins to ShipmentBill for the
        // customer and the shipment date.
        sql.append(piecesOf(QStringLiteral("OutPieces"), QStringLiteral("ShipmentBillID"), QStringLiteral("ShipmentDetail A"), serial, db));
        // The first receipt of a serial takes its latest issue.
        sql.append(QStringLiteral(
            ", Received AS (SELECT P.PN, P.Pos, A.DetailID, A.GoodsID, A.StorageID, E.StockBillID, E.StockDate, E.ProviderID, "
            "E.ProviderName, ROW_NUMBER() OVER (PARTITION BY P.PN ORDER BY E.StockDate, E.StockBillID, A.DetailID, P.Pos) AS Nth "
            "FROM InPieces P JOIN StockDetail A ON P.LineKey = A.DetailID JOIN StockBill E ON A.StockBillID = E.StockBillID "
            "WHERE P.PN <> ''), "
            "Issued AS (SELECT O.PN, B.CustomerName, B.ShipmentDate, "
            "ROW_NUMBER() OVER (PARTITION BY O.PN ORDER BY B.ShipmentDate DESC, B.ShipmentBillID DESC) AS Nth "
            "FROM OutPieces O JOIN ShipmentBill B ON O.LineKey = B.ShipmentBillID WHERE O.PN <> '') "
            "SELECT R.PN, G.GoodsName, G.GoodCode, G.Spec, G.Model, COALESCE(F.CustomerName, R.ProviderName) AS ProviderName, "
            "R.StockDate, I.CustomerName, I.ShipmentDate, R.GoodsID, R.StockBillID, R.DetailID, R.Pos "
            "FROM Received R LEFT JOIN GoodsInfo G ON R.GoodsID = G.GoodsID "
            "LEFT JOIN CustomerInfo F ON R.ProviderID = F.CustomerID "
            "LEFT JOIN Issued I ON I.PN = R.PN AND I.Nth = 1 AND R.Nth = 1 WHERE 1 = 1"));
        // The splitting CTEs kept only lines whose list holds the serial; this drops the other
        // serials on those same lines.
        if (!serial.isEmpty())
            sql.append(QStringLiteral(" AND R.PN = ?"), {serial});
        appendLikeAny(sql,
                      {QStringLiteral("G.GoodsName"), QStringLiteral("G.GoodCode"), QStringLiteral("G.Spec"), QStringLiteral("G.Model"),
                       QStringLiteral("G.PY")},
                      v.text(QStringLiteral("Edt_Keyword")));
        // The storage condition applies to the receipt line's StorageID and stays inside the
        // wrapped query, where R is in scope.
        appendStorageRights(sql, QStringLiteral("R.StorageID"), 0, db, session);
        sql.append(QStringLiteral(") S ORDER BY S.StockDate, S.StockBillID, S.DetailID, S.Pos"));
        return sql;
    };
    d.columns = {{"PN", "串号"},
                 {"GoodsName", "商品名称"},
                 {"GoodCode", "商品编码"},
                 {"Spec", "商品规格"},
                 {"Model", "商品型号"},
                 {"ProviderName", "供应商名称"},
                 {"StockDate", "入库日期"},
                 {"CustomerName", "客户名称"},
                 {"ShipmentDate", "出库日期"}};
    // The four keys of the receipt line and piece follow the nine shown columns, captioned with
    // their own field names and with the third value set to true.
    for (const char *field : {"GoodsID", "StockBillID", "DetailID", "Pos"})
        d.columns.append({QString::fromLatin1(field), QString::fromLatin1(field), true});
    d.exportColumns = {{"RecId", "序号"},       {"PN", "串号"},           {"GoodsName", "商品名称"},
                       {"GoodCode", "商品编码"}, {"Spec", "商品规格"},     {"Model", "商品型号"},
                       {"ProviderName", "供应商名称"}, {"StockDate", "入库日期"}, {"CustomerName", "客户名称"},
                       {"ShipmentDate", "出库日期"}};
    d.exportFileName = QStringLiteral("串号信息");
    // The print list leaves out Model and the key columns.
    d.printColumns = {{"RecID", "序号", 10},          {"PN", "串号", 30},           {"GoodsName", "商品名称", 40},
                      {"GoodCode", "商品编码", 25},    {"Spec", "商品规格", 22},     {"ProviderName", "供应商名称", 35},
                      {"StockDate", "入库日期", 24},   {"CustomerName", "客户名称", 35}, {"ShipmentDate", "出库日期", 24}};
    d.orientation = QPageLayout::Landscape;
    return d;
}

}
