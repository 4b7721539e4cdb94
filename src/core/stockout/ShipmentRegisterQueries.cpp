/*
 * Builds the bound statements of the stock-out register: the bill list, one bill's lines, and a
 * line-level export. The bill list and the export share kFrom and the same filter conditions, so
 * both narrow to the same bills. The export adds an inner join to the lines, so a bill without
 * lines appears in the list but not in the export.
 */
#include "ShipmentRegisterQueries.h"
#include "data/Database.h"

namespace {

// Left joins keep bills whose user or shipment kind row is missing, leaving UserName or
// ShipmentTypeName null instead of dropping the bill.
const QString kFrom = QStringLiteral(" FROM (ShipmentBill A LEFT JOIN UserInfo C ON A.UserID = C.UserID) "
                                     "LEFT JOIN ShipmentType E ON A.ShipmentTypeID = E.ShipmentTypeID");

BoundSql conditions(const ShipmentRegisterFilter &f)
{
    // Static, so it is built once and shared by every call. It maps the shared register conditions
    // onto this bill's columns. The customer column is qualified with A because the detail export
    // also joins tables that could clash.
    static const RegisterColumns columns{QStringLiteral("ShipmentBillID"), QStringLiteral("ShipmentDate"),
                                         QStringLiteral("ShipmentTypeID"), QStringLiteral("ShipmentDetail"),
                                         QStringLiteral("A.CustomerName")};
    return registerConditions(columns, f.period, f.shipmentTypeId, f.texts);
}

}

BoundSql ShipmentRegisterQueries::bills(const ShipmentRegisterFilter &filter)
{
    // The WHERE is always true, so the clause exists whether or not the filter adds conditions.
    // The trailing ID columns identify the bill, kind, user and storage for the caller.
    BoundSql sql{QStringLiteral("SELECT A.ShipmentBillCode, E.ShipmentTypeName, A.CustomerName, A.ShipmentDate, A.Manager, C.UserName, "
                                "A.ExamMan, A.ShouldReceive, A.RealReceive, A.PaperCode, A.DeliverAddress, A.Remark, A.DeliverCorp, "
                                "A.InvoiceNo, A.ShipmentBillID, A.BillCodeByYear, A.ShipmentTypeID, A.UserID, A.StorageID")
                     + kFrom + QStringLiteral(" WHERE 2 > 1"),
                 {}};
    return sql.append(conditions(filter));
}

BoundSql ShipmentRegisterQueries::lines(int shipmentBillId)
{
    // TotalPrice is null, not 0, when quantity or price is 0: Amount 5 at UnitPrice 0 leaves it
    // empty. The left joins keep lines whose goods, type, unit or storage row is gone.
    return {QStringLiteral("SELECT B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Brand, D.GoodsUnitName, A.Amount, A.UnitPrice AS Price, "
                           "CASE WHEN A.Amount <> 0 AND A.UnitPrice <> 0 THEN A.Amount * A.UnitPrice END AS TotalPrice, "
                           "B.BarCode, A.Remark, S.StorageName, A.DeliverPrice, A.GoodsSection, B.Color, B.ProducingArea, "
                           "A.BatchNo, A.PNs, C.GoodsTypeName, A.GoodsID, A.DetailID, A.StorageID "
                           "FROM (((ShipmentDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID) "
                           "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID) "
                           "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID) "
                           "LEFT JOIN StorageInfo S ON A.StorageID = S.StorageID WHERE A.ShipmentBillID = ? ORDER BY A.DetailID"),
            {shipmentBillId}};
}

BoundSql ShipmentRegisterQueries::detailExport(const ShipmentRegisterFilter &filter)
{
    BoundSql sql{QStringLiteral("SELECT A.ShipmentBillCode, E.ShipmentTypeName, S.StorageName, A.CustomerName, A.ShipmentDate, "
                                "C.UserName AS MakeBillMan, A.PaperCode, G.GoodsName, G.GoodCode, G.BarCode, G.Spec, G.Model, G.Brand, "
                                "U.GoodsUnitName AS UnitName, L.Amount, L.UnitPrice AS Price, L.Amount * L.UnitPrice AS TotalPrice")
                     + kFrom
                     + QStringLiteral(" JOIN ShipmentDetail L ON L.ShipmentBillID = A.ShipmentBillID "
                                      "LEFT JOIN GoodsInfo G ON L.GoodsID = G.GoodsID "
                                      "LEFT JOIN GoodsUnit U ON G.GoodsUnitID = U.GoodsUnitID "
                                      "LEFT JOIN StorageInfo S ON L.StorageID = S.StorageID WHERE 2 > 1"),
                 {}};
    // Conditions must go before ORDER BY. Unlike lines, TotalPrice here is always the product, so
    // zero amounts give 0 instead of null.
    sql.append(conditions(filter));
    return sql.append(QStringLiteral(" ORDER BY A.ShipmentBillID DESC, L.DetailID"));
}
