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

const QString kCounterpartLabel = QStringLiteral("ppLblCounterpart");

struct Rows
{
    QStringList fields;
    QList<QVariantList> rows;
};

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
    if (onlyWhenBoth && (x == 0 || y == 0))
        return {};
    return x * y;
}

// Adds a column filled per row.
void addColumn(Rows &rows, const QString &name, const std::function<QVariant(const QVariantList &, int)> &value)
{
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

ReportItem item(ItemKind kind, QRectF rect, const QString &value, double size = 10,
                int alignment = int(Qt::AlignLeft | Qt::AlignVCenter), int borders = 0)
{
    return layoutItem(kind, rect, value, size, alignment, borders);
}

struct BillColumn
{
    QString field;
    QString caption;
    double width;
    bool numeric;
};

// The built-in bill: company, title, two header rows, the framed line table, totals and signatures.
ReportLayout billLayout(const QString &title, const QList<std::pair<QString, QString>> &row1,
                        const QList<std::pair<QString, QString>> &row2, const QList<BillColumn> &columns,
                        const QString &moneyField, bool withRemark)
{
    ReportLayout layout;
    layout.title = title;
    const double width = layout.contentSize().width();
    const int centre = int(Qt::AlignCenter);
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);

    ReportBand head{BandKind::Title, 34, {}, {}};
    head.items << item(ItemKind::Field, {0, 0, width, 7}, QStringLiteral("CorpName"), 12, centre);
    ReportItem titleItem = item(ItemKind::Label, {0, 8, width, 10}, title, 16, centre);
    titleItem.name = kTitleLabel;
    titleItem.bold = true;
    head.items << titleItem;
    const auto headerRow = [&](const QList<std::pair<QString, QString>> &pairs, double y) {
        const double cell = width / pairs.size();
        for (int i = 0; i < pairs.size(); ++i) {
            ReportItem label = item(ItemKind::Label, {i * cell, y, 20, 6}, pairs.at(i).first, 9);
            if (pairs.at(i).first.isEmpty())
                label.name = kCounterpartLabel;
            head.items << label;
            head.items << item(ItemKind::Field, {i * cell + 20, y, cell - 20, 6}, pairs.at(i).second, 9);
        }
    };
    headerRow(row1, 20);
    headerRow(row2, 27);

    ReportBand header{BandKind::ColumnHeader, 7, {}, {}};
    ReportBand detail{BandKind::Detail, 6, {}, {}};
    double total = 0;
    for (const BillColumn &c : columns)
        total += c.width;
    const double scale = width / total;
    double x = 0;
    double amountX = 0, amountW = 0, moneyX = 0, moneyW = 0;
    for (const BillColumn &c : columns) {
        const double w = c.width * scale;
        ReportItem cap = item(ItemKind::Label, {x, 0, w, 7}, c.caption, 9, centre, BorderAll);
        cap.bold = true;
        header.items << cap;
        detail.items << item(ItemKind::Field, {x, 0, w, 6}, c.field, 9, c.numeric ? right : int(Qt::AlignLeft | Qt::AlignVCenter),
                             BorderAll);
        if (c.field == QLatin1String("Amount"))
            amountX = x, amountW = w;
        if (c.field == QLatin1String("TotalPrice"))
            moneyX = x, moneyW = w;
        x += w;
    }

    ReportBand summary{BandKind::Summary, withRemark ? 27.0 : 20.0, {}, {}};
    summary.items << item(ItemKind::Label, {0, 0, amountX, 7}, QStringLiteral("合计:"), 9, centre, BorderAll);
    ReportItem sumAmount = item(ItemKind::Field, {amountX, 0, amountW, 7}, QStringLiteral("Amount"), 9, right, BorderAll);
    sumAmount.aggregate = Aggregate::Sum;
    summary.items << sumAmount;
    summary.items << item(ItemKind::Label, {amountX + amountW, 0, moneyX - amountX - amountW, 7}, QString(), 9, centre,
                          BorderAll);
    ReportItem sumMoney = item(ItemKind::Field, {moneyX, 0, moneyW, 7}, QStringLiteral("TotalPrice"), 9, right, BorderAll);
    sumMoney.aggregate = Aggregate::Sum;
    summary.items << sumMoney;
    summary.items << item(ItemKind::Label, {moneyX + moneyW, 0, width - moneyX - moneyW, 7}, QString(), 9, centre,
                          BorderAll);
    summary.items << item(ItemKind::Label, {0, 8, 28, 6}, QStringLiteral("人民币大写:"), 10);
    summary.items << item(ItemKind::MoneyChinese, {28, 8, width - 28, 6}, moneyField, 10);
    double y = 14;
    if (withRemark) {
        summary.items << item(ItemKind::Label, {0, y, 14, 6}, QStringLiteral("备注:"), 10);
        summary.items << item(ItemKind::Field, {14, y, width - 14, 6}, QStringLiteral("BillRemark"), 10);
        y += 7;
    }
    summary.items << item(ItemKind::Label, {0, y, 18, 6}, QStringLiteral("经办人:"), 10);
    summary.items << item(ItemKind::Field, {18, y, 50, 6}, QStringLiteral("Manager"), 10);
    summary.items << item(ItemKind::Label, {width / 2, y, 18, 6}, QStringLiteral("制单人:"), 10);
    summary.items << item(ItemKind::Field, {width / 2 + 18, y, 50, 6}, QStringLiteral("UserName"), 10);

    ReportBand foot{BandKind::PageFooter, 8, {}, {}};
    foot.items << item(ItemKind::PageNumber, {0, 2, width, 6}, QString(), 9, centre);
    layout.bands = {head, header, detail, summary, foot};
    return layout;
}

void setLabel(ReportLayout &layout, const QString &name, const QString &text)
{
    for (ReportBand &band : layout.bands) {
        for (ReportItem &it : band.items) {
            if (it.kind == ItemKind::Label && it.name == name)
                it.text = text;
        }
    }
}

} // namespace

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

ReportLayout BillPrint::builtinStockIn()
{
    return billLayout(QStringLiteral("入库单"),
                      {{"入库单号:", "StockBillCode"}, {"原始单号:", "PaperCode"}, {"收货日期:", "StockDate"}},
                      {{QString(), "CName"}, {"收货仓库:", "StorageName"}},
                      {{"GoodsName", "商品名称", 45, false}, {"Spec", "商品规格", 25, false},
                       {"GoodsUnitName", "单位", 12, false}, {"Amount", "数量", 18, true}, {"Price", "单价", 18, true},
                       {"TotalPrice", "金额", 22, true}, {"Remark", "备注", 30, false}},
                      QStringLiteral("ShouldPay"), false);
}

ReportLayout BillPrint::builtinStockOut()
{
    return billLayout(QStringLiteral("出库单"),
                      {{"出库单号:", "ShipmentBillCode"}, {"原始单号:", "PaperCode"}, {"出货日期:", "ShipmentDate"}},
                      {{QString(), "CustomerName"}, {"送货地址:", "DeliverAddress"}},
                      {{"GoodsName", "商品名称", 40, false}, {"Spec", "商品规格", 22, false}, {"BarCode", "条形码", 24, false},
                       {"GoodsUnitName", "单位", 11, false}, {"Amount", "数量", 16, true}, {"Price", "单价", 16, true},
                       {"TotalPrice", "金额", 20, true}, {"Remark", "备注", 26, false}},
                      QStringLiteral("ShouldReceive"), true);
}

ReportPair BillPrint::pairOf(BillPrintKind kind, int billId) const
{
    const bool in = kind == BillPrintKind::StockIn;
    const QVariant type = m_db.scalar(in ? QStringLiteral("SELECT StockTypeID FROM StockBill WHERE StockBillID = ?")
                                         : QStringLiteral("SELECT ShipmentTypeID FROM ShipmentBill WHERE ShipmentBillID = ?"),
                                      {billId});
    if (!type.isValid() || type.isNull())
        throw RuleError(QStringLiteral("单据不存在: %1").arg(billId));
    if (kind == BillPrintKind::Delivery)
        return {2, 6};
    return {in ? 1 : 2, type.toInt()};
}

int BillPrint::findLayout(BillPrintKind kind, int billId, const QString &name) const
{
    for (const StoredLayout &row : ReportLayoutStore(m_db).list(pairOf(kind, billId))) {
        if (row.name == name)
            return row.reportId;
    }
    return 0;
}

void BillPrint::padRows(const QStringList &fields, QList<QVariantList> &rows, int count)
{
    const int width = int(fields.size());
    while (rows.size() < count)
        rows << QVariantList(width);
}

BillPrintJob BillPrint::prepare(BillPrintKind kind, int billId, int reportId) const
{
    const bool in = kind == BillPrintKind::StockIn;
    const ReportPair pair = pairOf(kind, billId);
    Rows header = readRows(
        m_db,
        in ? QStringLiteral("SELECT A.*, B.CustomerName, C.UserName, D.StorageName, E.StockTypeName, F.DeptName "
                            "FROM StockBill A LEFT JOIN CustomerInfo B ON A.ProviderID = B.CustomerID "
                            "LEFT JOIN UserInfo C ON A.UserID = C.UserID "
                            "LEFT JOIN StorageInfo D ON A.StorageID = D.StorageID "
                            "LEFT JOIN StockType E ON A.StockTypeID = E.StockTypeID "
                            "LEFT JOIN DeptInfo F ON A.ProviderID = F.DeptID WHERE A.StockBillID = ?")
           : QStringLiteral("SELECT A.*, C.UserName, D.MobilePhone, D.ContactPhone, D.ContactMan, "
                            "D.Address AS CustomerAddress, E.ShipmentTypeName "
                            "FROM ShipmentBill A LEFT JOIN UserInfo C ON A.UserID = C.UserID "
                            "LEFT JOIN CustomerInfo D ON A.CustomerID = D.CustomerID "
                            "LEFT JOIN ShipmentType E ON A.ShipmentTypeID = E.ShipmentTypeID "
                            "WHERE A.ShipmentBillID = ?"),
        {billId});
    if (header.rows.isEmpty())
        throw RuleError(QStringLiteral("单据不存在: %1").arg(billId));

    BillPrintJob job;
    job.options.decimals = m_decimals;
    if (m_hideGoodsName)
        job.options.hiddenFields.insert(QStringLiteral("goodsname"));
    const QVariantList &bill = header.rows.first();
    for (int i = 0; i < header.fields.size(); ++i)
        job.options.params.insert(header.fields.at(i).toLower(), bill.at(i));
    QHash<QString, QVariant> &p = job.options.params;
    p.insert(QStringLiteral("corpname"), m_session.CompanyShortName);
    p.insert(QStringLiteral("billremark"), p.value(QStringLiteral("remark")));
    const double money = p.value(in ? QStringLiteral("shouldpay") : QStringLiteral("shouldreceive")).toDouble();
    p.insert(QStringLiteral("bigmoney"), MoneyToChinese(money));
    const int typeId = p.value(in ? QStringLiteral("stocktypeid") : QStringLiteral("shipmenttypeid")).toInt();
    if (in) {
        const bool dept = typeId == 3 || typeId == 4;
        p.insert(QStringLiteral("cname"), p.value(dept ? QStringLiteral("deptname") : QStringLiteral("customername")));
    }
    job.billCode = p.value(in ? QStringLiteral("stockbillcode") : QStringLiteral("shipmentbillcode")).toString();

    // Layout: the one asked for, else the kind's default, else the built-in one with its labels set.
    ReportLayoutStore store(m_db);
    int printRowCount = 0;
    std::optional<StoredLayout> stored;
    if (reportId != 0) {
        stored = store.find(reportId);
        if (!stored || !(stored->pair == pair))
            throw RuleError(QStringLiteral("报表格式不存在: %1").arg(reportId));
    } else {
        for (const StoredLayout &row : store.list(pair)) {
            if (row.isDefault)
                stored = row;
        }
    }
    if (stored) {
        job.layout = store.load(stored->reportId);
        printRowCount = stored->printRowCount;
    } else {
        job.layout = in ? builtinStockIn() : builtinStockOut();
        const QString title = kind == BillPrintKind::Delivery
                                  ? QStringLiteral("送货单")
                                  : p.value(in ? QStringLiteral("stocktypename") : QStringLiteral("shipmenttypename")).toString();
        if (!title.isEmpty())
            setLabel(job.layout, kTitleLabel, title);
        setLabel(job.layout, kCounterpartLabel, counterpartText(kind, typeId));
    }

    // The PDF's document title names the bill, for archives.
    job.layout.title = (job.layout.title.isEmpty() ? QString() : job.layout.title + QLatin1Char(' ')) + job.billCode;

    const QString sortParam = in ? QStringLiteral("StockReportSortIndex") : QStringLiteral("ShipmentReportSortIndex");
    const QString order = sortColumn(SysParams(m_db).GetSysParamInt(sortParam, 0));
    Rows lines = readRows(
        m_db,
        in ? QStringLiteral("SELECT B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Color, C.GoodsTypeName, A.Amount, "
                            "A.UnitPrice AS Price, A.DetailID, A.StorageID, A.Remark, D.GoodsUnitName, E.StorageName "
                            "FROM StockDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                            "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                            "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
                            "LEFT JOIN StorageInfo E ON A.StorageID = E.StorageID WHERE A.StockBillID = ? ORDER BY ") +
                 order + QStringLiteral(", A.DetailID")
           : QStringLiteral("SELECT B.GoodsName, B.GoodCode, B.Spec, B.Model, B.BarCode, B.SubUnitID, B.SubUnitRate, "
                            "C.GoodsTypeName, A.Amount, A.DeliverPrice, A.UnitPrice AS Price, A.DetailID, A.StorageID, "
                            "A.Remark, A.BatchNo, B.Color, A.SubUnitName, A.SubAmount, A.SubUnitPrice, D.GoodsUnitName, "
                            "E.StorageName FROM ShipmentDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                            "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                            "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
                            "LEFT JOIN StorageInfo E ON A.StorageID = E.StorageID "
                            "WHERE (A.IsPrint = 1 OR A.IsPrint IS NULL) AND A.ShipmentBillID = ? ORDER BY ") +
                 order + QStringLiteral(", A.DetailID"),
        {billId});

    // Padded tables carry the plain products; otherwise a total shows only when both factors do.
    const bool pad = stored && printRowCount > 0;
    const int amount = indexOf(lines.fields, QStringLiteral("Amount"));
    const int price = indexOf(lines.fields, QStringLiteral("Price"));
    addColumn(lines, QStringLiteral("TotalPrice"),
              [&](const QVariantList &r, int) { return product(r.at(amount), r.at(price), !pad); });
    if (!in) {
        const int deliver = indexOf(lines.fields, QStringLiteral("DeliverPrice"));
        addColumn(lines, QStringLiteral("DeliverTotalPrice"),
                  [&](const QVariantList &r, int) { return product(r.at(amount), r.at(deliver), !pad); });
    }
    if (pad)
        padRows(lines.fields, lines.rows, printRowCount);
    addColumn(lines, QStringLiteral("RecordID"), [](const QVariantList &, int i) { return i + 1; });
    addColumn(lines, QStringLiteral("RecID"), [](const QVariantList &, int i) { return i + 1; });
    job.fields = lines.fields;
    job.rows = lines.rows;
    return job;
}
