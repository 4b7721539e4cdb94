/*
 * Returns the field names a stored bill layout can show, picked by report family: family 1 gets
 * the stock-in list, and every other id gets the shipment list used by stock-out and delivery
 * notes.
 */
#include "BillPrintFields.h"

QStringList billPrintFields(int reportTypeId)
{
    // Only the exact value 1 picks the stock-in list; 2, 0, a negative or any unknown id all fall
    // through to the shipment list below.
    if (reportTypeId == 1)
        return {// header
                "StockBillID", "StockBillCode", "PaperCode", "ProviderID", "StockDate", "UserID", "RealPay", "StorageID",
                "ShouldPay", "Remark", "Flag", "IsSent", "MakeBillMan", "Manager", "StockTypeID", "CustomerName", "UserName",
                "StorageName", "StockTypeName", "CName", "StoreKeeper", "BookKeeper", "FinanceStaff", "Director", "ExamMan",
                "CorpName", "BigMoney", "DeliverBillNo", "BillCodeByYear", "BillRemark",
                // lines
                "RecID", "RecordID", "GoodsName", "GoodCode", "Spec", "Model", "GoodsTypeName", "Amount", "DetailID",
                "GoodsUnitName", "Color", "Price", "TotalPrice"};
    // Header names come first and line names after, so the same line names (RecID, GoodsName,
    // Amount, Price and so on) appear in both lists after their own header block.
    return {// header
            "ShipmentBillID", "ShipmentBillCode", "ShipmentDate", "UserID", "CustomerID", "RealPay", "PathID", "Flag",
            "StorageID", "ShouldReceive", "RealReceive", "MakeBillMan", "Manager", "ShipmentTypeID", "CustomerName", "IsSent",
            "PaperCode", "rebate", "UserName", "ShipmentTypeName", "DeliverAddress", "Director", "FinanceStaff", "BookKeeper",
            "StoreKeeper", "CorpName", "MobilePhone", "ContactPhone", "BigMoney", "DeliverCorp", "InvoiceNo", "ExamMan",
            "ContactMan", "CustomerAddress", "BillCodeByYear", "BillRemark",
            // lines
            "RecID", "RecordID", "GoodsName", "GoodCode", "Spec", "Model", "GoodsTypeName", "Amount", "DetailID", "Remark",
            "GoodsUnitName", "BarCode", "StorageName", "DeliverTotalPrice", "BatchNo", "SubUnitID", "SubUnitName", "SubAmount",
            "SubUnitPrice", "Color", "SubUnitRate", "Price", "TotalPrice", "DeliverPrice"};
}
