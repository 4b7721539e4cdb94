/*
 * Prepares a stock bill for printing by reading its header row and line rows, turning the header
 * into lower-case report parameters, adding computed line columns and picking a layout. billSource
 * gives the statements, sort setting and code field per kind. pairOf checks that the bill exists
 * and yields the report pair that layouts and chooseLayout use to find a stored layout. When no
 * layout is chosen, prepare falls back to the built-in layout with its title and counterpart
 * labels set. Line columns are added in a fixed order, so padded blank rows get row numbers but no
 * totals.
 */
#include "BillPrint.h"
#include "BuiltinLayouts.h"
#include "ReportLayoutStore.h"
#include "access/Session.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/SysParams.h"
#include "data/TextHelpers.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Column names and the rows of a result, each row holding values in field order.
struct Rows
{
    QStringList fields;
    QList<QVariantList> rows;
};

// Reads every row at once. Field names come from the query's record, so a statement with no rows
// still yields its columns.
Rows readRows(const Database &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery query = db.exec(sql, params);
    Rows result;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        result.fields << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        result.rows << row;
    }
    return result;
}

// Matches regardless of case, so "MoveAmount" finds a column returned as moveamount; returns -1
// when absent.
int indexOf(const QStringList &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// a × b; when onlyWhenBoth, empty unless both factors are non-zero.
QVariant product(const QVariant &a, const QVariant &b, bool onlyWhenBoth)
{
    const double x = a.toDouble();
    const double y = b.toDouble();
    // A null factor reads as 0, so with onlyWhenBoth both 0 × 5 and null × 5 give an empty value,
    // while without it they give 0.
    if (onlyWhenBoth && (x == 0 || y == 0))
        return {};
    return x * y;
}

// Adds a column filled per row.
void addColumn(Rows &rows, const QString &name, const std::function<QVariant(const QVariantList &, int)> &value)
{
    // An existing column of that name, in any case, is overwritten. Otherwise a null cell is first
    // added to every row so row widths stay equal to the field count.
    int at = indexOf(rows.fields, name);
    if (at < 0) {
        rows.fields << name;
        at = int(rows.fields.size()) - 1;
        for (QVariantList &row : rows.rows)
            row << QVariant();
    }
    for (int i = 0; i < rows.rows.size(); ++i)
        rows.rows[i][at] = value(rows.rows.at(i), i);
}

// Caption of the counterpart label. Delivery notes always name a customer; otherwise the bill's
// type picks the caption, type 4 reads differently on stock-in bills, and unknown types get a
// generic caption.
QString counterpartText(BillPrintKind kind, int typeId)
{
    if (kind == BillPrintKind::Delivery)
        return QStringLiteral("客户名称:");
    switch (typeId) {
    case 1: return QStringLiteral("供货商:");
    case 2: return QStringLiteral("客户名称:");
    case 3: return QStringLiteral("生产部门:");
    case 4: return kind == BillPrintKind::StockIn ? QStringLiteral("领用部门:") : QStringLiteral("对方单位:");
    default: return QStringLiteral("对方单位:");
    }
}

// Sets every label with that name in every band; with onlyEmpty, a label that already has text
// keeps it.
void setLabel(ReportLayout &layout, const QString &name, const QString &text, bool onlyEmpty = false)
{
    for (ReportBand &band : layout.bands) {
        for (ReportItem &it : band.items) {
            if (it.kind == ItemKind::Label && it.name == name && !(onlyEmpty && !it.text.isEmpty()))
                it.text = text;
        }
    }
}

// The built-in layout's title and counterpart label for a bill of the kind and type.
void labelBuiltin(ReportLayout &layout, BillPrintKind kind, int typeId, const QString &typeName)
{
    const QString title = kind == BillPrintKind::Delivery ? QStringLiteral("送货单") : typeName;
    // An empty type name keeps the layout's own title.
    if (!title.isEmpty())
        setLabel(layout, kTitleLabel, title);
    setLabel(layout, kCounterpartLabel, counterpartText(kind, typeId));
}

// The statements and key fields of a kind's print.
struct BillSource
{
    QString header;       // one bound parameter: the bill's key
    QString lines;        // the bill's key; ORDER BY follows
    QString sortParam;    // the SysParam of the line order (empty: entry order)
    // The key column that orders lines as entered; it is also appended after any chosen sort
    // column.
    QString entryOrder;
    QString codeField;    // lower case, like the report parameters
    QString typeSql;      // the bill's kind within its family (transfers: its key, for existence)
};

// Stock-out and delivery share their statements, and transfers take the statements after the
// switch. The stock-in header joins both CustomerInfo and DeptInfo on ProviderID, so prepare can
// choose the department or customer name by type. Shipment lines with IsPrint set to anything but
// 1 or null are left out. For stock checks, as for transfers, typeSql returns the key itself.
BillSource billSource(BillPrintKind kind)
{
    switch (kind) {
    case BillPrintKind::StockIn:
        return {QStringLiteral("SELECT A.*, B.CustomerName, C.UserName, D.StorageName, E.StockTypeName, F.DeptName "
                               "FROM StockBill A LEFT JOIN CustomerInfo B ON A.ProviderID = B.CustomerID "
                               "LEFT JOIN UserInfo C ON A.UserID = C.UserID "
                               "LEFT JOIN StorageInfo D ON A.StorageID = D.StorageID "
                               "LEFT JOIN StockType E ON A.StockTypeID = E.StockTypeID "
                               "LEFT JOIN DeptInfo F ON A.ProviderID = F.DeptID WHERE A.StockBillID = ?"),
                QStringLiteral("SELECT B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Color, C.GoodsTypeName, A.Amount, "
                               "A.UnitPrice AS Price, A.DetailID, A.StorageID, A.Remark, D.GoodsUnitName, E.StorageName "
                               "FROM StockDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                               "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                               "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
                               "LEFT JOIN StorageInfo E ON A.StorageID = E.StorageID WHERE A.StockBillID = ? ORDER BY "),
                QStringLiteral("StockReportSortIndex"), QStringLiteral("A.DetailID"),
                QStringLiteral("stockbillcode"), QStringLiteral("SELECT StockTypeID FROM StockBill WHERE StockBillID = ?")};
    case BillPrintKind::StockOut:
    case BillPrintKind::Delivery:
        return {QStringLiteral("SELECT A.*, C.UserName, D.MobilePhone, D.ContactPhone, D.ContactMan, "
                               "D.Address AS CustomerAddress, E.ShipmentTypeName "
                               "FROM ShipmentBill A LEFT JOIN UserInfo C ON A.UserID = C.UserID "
                               "LEFT JOIN CustomerInfo D ON A.CustomerID = D.CustomerID "
                               "LEFT JOIN ShipmentType E ON A.ShipmentTypeID = E.ShipmentTypeID "
                               "WHERE A.ShipmentBillID = ?"),
                QStringLiteral("SELECT B.GoodsName, B.GoodCode, B.Spec, B.Model, B.BarCode, B.SubUnitID, B.SubUnitRate, "
                               "C.GoodsTypeName, A.Amount, A.DeliverPrice, A.UnitPrice AS Price, A.DetailID, A.StorageID, "
                               "A.Remark, A.BatchNo, B.Color, A.SubUnitName, A.SubAmount, A.SubUnitPrice, D.GoodsUnitName, "
                               "E.StorageName FROM ShipmentDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                               "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                               "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
                               "LEFT JOIN StorageInfo E ON A.StorageID = E.StorageID "
                               "WHERE (A.IsPrint = 1 OR A.IsPrint IS NULL) AND A.ShipmentBillID = ? ORDER BY "),
                QStringLiteral("ShipmentReportSortIndex"), QStringLiteral("A.DetailID"),
                QStringLiteral("shipmentbillcode"),
                QStringLiteral("SELECT ShipmentTypeID FROM ShipmentBill WHERE ShipmentBillID = ?")};
    case BillPrintKind::StockCheck:
        return {QStringLiteral("SELECT A.*, B.UserName, C.StorageName FROM StockCheck A "
                               "LEFT JOIN UserInfo B ON A.UserID = B.UserID "
                               "LEFT JOIN StorageInfo C ON A.StorageID = C.StorageID WHERE A.CheckID = ?"),
                QStringLiteral("SELECT B.GoodsName, B.GoodCode, B.Spec, B.Model, C.GoodsTypeName, A.*, D.GoodsUnitName "
                               "FROM StockCheckDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                               "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                               "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID WHERE A.CheckID = ? ORDER BY "),
                QString(), QStringLiteral("A.CheckDetailID"), QStringLiteral("checkcode"),
                QStringLiteral("SELECT CheckID FROM StockCheck WHERE CheckID = ?")};
    case BillPrintKind::Transfer:
        break;
    }
    return {QStringLiteral("SELECT A.*, B.UserName, C.StorageName AS SourceStorageName, D.StorageName AS DestStorageName "
                           "FROM GoodsMove A LEFT JOIN UserInfo B ON A.UserID = B.UserID "
                           "LEFT JOIN StorageInfo C ON A.SourceStorageID = C.StorageID "
                           "LEFT JOIN StorageInfo D ON A.DestStorageID = D.StorageID WHERE A.MoveID = ?"),
            QStringLiteral("SELECT B.GoodsName, B.GoodCode, B.Spec, B.Model, C.GoodsTypeName, A.*, D.GoodsUnitName "
                           "FROM GoodsMoveDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                           "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                           "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID WHERE A.MoveID = ? ORDER BY "),
            QString(), QStringLiteral("A.MoveDetailID"), QStringLiteral("movecode"),
            QStringLiteral("SELECT MoveID FROM GoodsMove WHERE MoveID = ?")};
}

} // namespace

// Maps the stored sort setting to a goods column of the line statements, where B is GoodsInfo; 0
// and unknown values give the detail key.
QString BillPrint::sortColumn(int sortIndex)
{
    switch (sortIndex) {
    case 1: return QStringLiteral("B.GoodsName");
    case 2: return QStringLiteral("B.GoodCode");
    case 3: return QStringLiteral("B.Spec");
    case 4: return QStringLiteral("B.Model");
    default: return QStringLiteral("A.DetailID");
    }
}

// Throws when the bill is missing. Stock-in gives {1, its stock type}, stock-out {2, its shipment
// type}, delivery always {2, 6}, stock check an empty pair, and transfers kTransferLayoutPair.
ReportPair BillPrint::pairOf(BillPrintKind kind, int billId) const
{
    const QVariant type = m_db.scalar(billSource(kind).typeSql, {billId});
    if (!type.isValid() || type.isNull())
        throw RuleError(QStringLiteral("单据不存在: %1").arg(billId));
    switch (kind) {
    case BillPrintKind::StockIn: return {1, type.toInt()};
    case BillPrintKind::StockOut: return {2, type.toInt()};
    case BillPrintKind::Delivery: return {2, 6};
    case BillPrintKind::StockCheck: return {};
    case BillPrintKind::Transfer: break;
    }
    return kTransferLayoutPair;
}

// pairOf runs first, so even a stock check, which has no stored layouts, throws for a missing
// bill. Kinds other than transfers list the layouts stored under their own pair.
QList<StoredLayout> BillPrint::layouts(BillPrintKind kind, int billId) const
{
    const ReportPair pair = pairOf(kind, billId);
    if (kind == BillPrintKind::StockCheck)
        return {};
    const ReportLayoutStore store(m_db);
    if (kind != BillPrintKind::Transfer)
        return store.list(pair);
    // Transfers print with any layout of their family, whatever report within it holds it.
    QList<int> reports;
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT DISTINCT TwoTypeID FROM ReportList WHERE ReportTypeID = ? ORDER BY TwoTypeID"), {pair.typeId});
    while (q.next())
        reports << q.value(0).toInt();
    q.finish();    // one statement at a time on the connection
    QList<StoredLayout> rows;
    // Each report of the family adds its stored layouts, in report order.
    for (int report : reports)
        rows += store.list({pair.typeId, report});
    return rows;
}

// Returns the first layout whose name matches exactly, or 0 when none does.
int BillPrint::findLayout(BillPrintKind kind, int billId, const QString &name) const
{
    for (const StoredLayout &row : layouts(kind, billId)) {
        if (row.name == name)
            return row.reportId;
    }
    return 0;
}

// Adds blank rows of full width up to count; a table that is already that long is left as is and
// never cut.
void BillPrint::padRows(const QStringList &fields, QList<QVariantList> &rows, int count)
{
    const int width = int(fields.size());
    while (rows.size() < count)
        rows << QVariantList(width);
}

// A non-zero reportId must be among the bill's layouts, or RuleError is thrown. Zero picks the
// first layout marked default, and nullopt, meaning the built-in layout, when none is marked.
std::optional<StoredLayout> BillPrint::chooseLayout(BillPrintKind kind, int billId, int reportId) const
{
    const QList<StoredLayout> rows = layouts(kind, billId);
    for (const StoredLayout &row : rows) {
        if (reportId != 0 ? row.reportId == reportId : row.isDefault)
            return row;
    }
    if (reportId != 0)
        throw RuleError(QStringLiteral("报表格式不存在: %1").arg(reportId));
    return std::nullopt;
}

BillPrintJob BillPrint::prepare(BillPrintKind kind, int billId, int reportId) const
{
    const BillSource source = billSource(kind);
    const bool in = kind == BillPrintKind::StockIn;
    const bool out = kind == BillPrintKind::StockOut || kind == BillPrintKind::Delivery;
    // The header statement binds the key once; no row means the bill is missing.
    Rows header = readRows(m_db, source.header, {billId});
    if (header.rows.isEmpty())
        throw RuleError(QStringLiteral("单据不存在: %1").arg(billId));

    BillPrintJob job;
    job.options.decimals = m_decimals;
    if (m_hideGoodsName)
        job.options.hiddenFields.insert(QStringLiteral("goodsname"));
    const QVariantList &bill = header.rows.first();
    // Every header column becomes a parameter under its lower-case name, e.g. StockBillCode as
    // stockbillcode, which is why codeField is lower case.
    for (int i = 0; i < header.fields.size(); ++i)
        job.options.params.insert(header.fields.at(i).toLower(), bill.at(i));
    QHash<QString, QVariant> &p = job.options.params;
    p.insert(QStringLiteral("corpname"), m_session.CompanyShortName);
    // The bill's own remark is also offered under billremark, the name the built-in remark field
    // uses.
    p.insert(QStringLiteral("billremark"), p.value(QStringLiteral("remark")));
    int typeId = 0;
    if (in || out) {
        // The amount in words comes from the due money: ShouldPay on stock-in, ShouldReceive on
        // stock-out and delivery. typeId also feeds the counterpart caption.
        const double money = p.value(in ? QStringLiteral("shouldpay") : QStringLiteral("shouldreceive")).toDouble();
        p.insert(QStringLiteral("bigmoney"), MoneyToChinese(money));
        typeId = p.value(in ? QStringLiteral("stocktypeid") : QStringLiteral("shipmenttypeid")).toInt();
    }
    if (in) {
        // Types 3 and 4 take the department name joined on ProviderID, and other types the
        // customer name; cname fills the counterpart field of the built-in stock-in layout.
        const bool dept = typeId == 3 || typeId == 4;
        QVariant name = p.value(dept ? QStringLiteral("deptname") : QStringLiteral("customername"));
        // A bill stored with a typed name and no key prints that name.
        if (name.toString().isEmpty())
            name = p.value(QStringLiteral("providername"));
        p.insert(QStringLiteral("cname"), name);
    }
    job.billCode = p.value(source.codeField).toString();

    // Layout: the one asked for, else the kind's default, else the built-in one with its labels set.
    int printRowCount = 0;
    const std::optional<StoredLayout> stored = chooseLayout(kind, billId, reportId);
    if (stored) {
        job.layout = ReportLayoutStore(m_db).load(stored->reportId);
        // A stored row count above kMaxPrintRowCount is capped.
        printRowCount = qMin(stored->printRowCount, kMaxPrintRowCount);
        // A layout started from the built-in one keeps its counterpart label, whose text the
        // bill's kind gives unless the user wrote one.
        if (in || out)
            setLabel(job.layout, kCounterpartLabel, counterpartText(kind, typeId), true);
    } else {
        // Without a stored layout, stock check and transfer keep their built-in titles, while the
        // other kinds are retitled from the type name.
        job.layout = builtin(kind);
        if (in || out)
            labelBuiltin(job.layout, kind, typeId,
                         p.value(in ? QStringLiteral("stocktypename") : QStringLiteral("shipmenttypename")).toString());
    }

    // The PDF's document title names the bill, for archives.
    job.layout.title = (job.layout.title.isEmpty() ? QString() : job.layout.title + QLatin1Char(' ')) + job.billCode;

    // With a sort setting of 1 the order is "B.GoodsName, A.DetailID", so lines of one goods stay
    // in entry order. Kinds without a setting use entry order only.
    const QString order = source.sortParam.isEmpty()
                              ? source.entryOrder
                              : sortColumn(SysParams(m_db).GetSysParamInt(source.sortParam, 0)) + QStringLiteral(", ") +
                                    source.entryOrder;
    Rows lines = readRows(m_db, source.lines + order, {billId});

    // Padded tables carry the plain products; otherwise a total shows only when both factors do.
    const bool pad = stored && printRowCount > 0;
    // Transfer lines are valued by the moved amount rather than the book amount.
    const int amount = indexOf(lines.fields, kind == BillPrintKind::Transfer ? QStringLiteral("MoveAmount") : QStringLiteral("Amount"));
    const int price = indexOf(lines.fields, QStringLiteral("Price"));
    // TotalPrice is computed before padding, so padded blank rows stay empty rather than showing
    // 0.
    addColumn(lines, QStringLiteral("TotalPrice"),
              [&](const QVariantList &r, int) { return product(r.at(amount), r.at(price), !pad); });
    if (kind == BillPrintKind::StockCheck) {
        // The gain (+) or loss (-) of a line, valued at its price.
        const int counted = indexOf(lines.fields, QStringLiteral("CheckAmount"));
        // For example, a book amount of 10, a count of 8 and a price of 5 give (8 − 10) × 5 = −10.
        // A line with neither amount stays empty, while one with only a count is valued against a
        // book amount of 0.
        addColumn(lines, QStringLiteral("Balance"), [&](const QVariantList &r, int) -> QVariant {
            if (r.at(counted).isNull() && r.at(amount).isNull())
                return {};
            return (r.at(counted).toDouble() - r.at(amount).toDouble()) * r.at(price).toDouble();
        });
    }
    if (out) {
        const int deliver = indexOf(lines.fields, QStringLiteral("DeliverPrice"));
        // Delivery totals use the delivery price, with the same empty rule as TotalPrice.
        addColumn(lines, QStringLiteral("DeliverTotalPrice"),
                  [&](const QVariantList &r, int) { return product(r.at(amount), r.at(deliver), !pad); });
    }
    if (pad)
        padRows(lines.fields, lines.rows, printRowCount);
    // Row numbers are added after padding, so three lines padded to eight rows are numbered 1 to
    // 8. RecordID and RecID carry the same number, for layouts that use either name.
    addColumn(lines, QStringLiteral("RecordID"), [](const QVariantList &, int i) { return i + 1; });
    addColumn(lines, QStringLiteral("RecID"), [](const QVariantList &, int i) { return i + 1; });
    job.fields = lines.fields;
    job.rows = lines.rows;
    return job;
}

// Builds the built-in layout for a given pair without reading a bill. Stock-in and stock-out are
// labelled with the type name looked up from twoTypeId. Delivery needs no lookup because
// labelBuiltin always titles it as a delivery note, and other kinds come back unchanged.
ReportLayout BillPrint::builtinFor(BillPrintKind kind, ReportPair pair) const
{
    ReportLayout layout = builtin(kind);
    const bool in = kind == BillPrintKind::StockIn;
    if (!in && kind != BillPrintKind::StockOut && kind != BillPrintKind::Delivery)
        return layout;
    QString typeName;
    if (kind != BillPrintKind::Delivery) {
        typeName = m_db.scalar(in ? QStringLiteral("SELECT StockTypeName FROM StockType WHERE StockTypeID = ?")
                                  : QStringLiteral("SELECT ShipmentTypeName FROM ShipmentType WHERE ShipmentTypeID = ?"),
                               {pair.twoTypeId})
                       .toString();
    }
    labelBuiltin(layout, kind, pair.twoTypeId, typeName);
    return layout;
}

// Lists a kind's header field names, then its line field names. Stock-out and delivery share one
// list, and names that prepare computes, such as CorpName, BigMoney, TotalPrice and RecID, appear
// alongside the table columns.
QStringList BillPrint::fieldNames(BillPrintKind kind)
{
    switch (kind) {
    case BillPrintKind::StockIn:
        return {// header
                "StockBillID", "StockBillCode", "PaperCode", "ProviderID", "StockDate", "UserID", "RealPay", "StorageID",
                "ShouldPay", "Remark", "Flag", "IsSent", "MakeBillMan", "Manager", "StockTypeID", "CustomerName", "UserName",
                "StorageName", "StockTypeName", "CName", "StoreKeeper", "BookKeeper", "FinanceStaff", "Director", "ExamMan",
                "CorpName", "BigMoney", "DeliverBillNo", "BillCodeByYear", "BillRemark",
                // lines
                "RecID", "RecordID", "GoodsName", "GoodCode", "Spec", "Model", "GoodsTypeName", "Amount", "DetailID",
                "GoodsUnitName", "Color", "Price", "TotalPrice"};
    case BillPrintKind::StockOut:
    case BillPrintKind::Delivery:
        return {// header
                "ShipmentBillID", "ShipmentBillCode", "ShipmentDate", "UserID", "CustomerID", "RealPay", "PathID", "Flag",
                "StorageID", "ShouldReceive", "RealReceive", "MakeBillMan", "Manager", "ShipmentTypeID", "CustomerName",
                "IsSent", "PaperCode", "rebate", "UserName", "ShipmentTypeName", "DeliverAddress", "Director",
                "FinanceStaff", "BookKeeper", "StoreKeeper", "CorpName", "MobilePhone", "ContactPhone", "BigMoney",
                "DeliverCorp", "InvoiceNo", "ExamMan", "ContactMan", "CustomerAddress", "BillCodeByYear", "BillRemark",
                // lines
                "RecID", "RecordID", "GoodsName", "GoodCode", "Spec", "Model", "GoodsTypeName", "Amount", "DetailID",
                "Remark", "GoodsUnitName", "BarCode", "StorageName", "DeliverTotalPrice", "BatchNo", "SubUnitID",
                "SubUnitName", "SubAmount", "SubUnitPrice", "Color", "SubUnitRate", "Price", "TotalPrice", "DeliverPrice"};
    case BillPrintKind::StockCheck:
        return {// header
                "CheckCode", "CheckDate", "Title", "StorageName", "PaperCode", "Manager", "UserName", "CorpName",
                "BillRemark",
                // lines
                "RecID", "RecordID", "GoodsName", "GoodCode", "Spec", "Model", "GoodsTypeName", "GoodsUnitName",
                "Amount", "CheckAmount", "Price", "Balance", "Remark", "CheckDetailID"};
    case BillPrintKind::Transfer:
        break;
    }
    return {// header
            "MoveCode", "MoveDate", "AddDate", "PaperCode", "SourceStorageName", "DestStorageName", "Manager", "UserName",
            "CorpName", "BillRemark",
            // lines
            "RecID", "RecordID", "GoodsName", "GoodCode", "Spec", "Model", "GoodsTypeName", "GoodsUnitName", "Amount",
            "MoveAmount", "Price", "TotalPrice", "Remark", "MoveDetailID"};
}
