/*
 * Holds the two fixed sets of table, column and caption names that let AccountService run one set
 * of queries for receivables or payables.
 */
#include "AccountKind.h"

const AccountTables &AccountTables::of(AccountSide side)
{
    // Function-local statics are built once on the first call and then shared by reference. Any
    // side other than Receivable gets the payable set.
    static const AccountTables receivable{
        AccountSide::Receivable, "AccountReceivable", "ReceivableID", "CustomerID", "ReceiveDate", "ShouldReceive",
        "RealReceive", "ShipmentBillID", "ReceiveReg", "ReceiveMoney", "PayMan", "ShipmentBill", "ShipmentDetail",
        "ShipmentBillCode", "ShipmentDate", "CustomerID", PartnerKind::Customer,
        "应收管理", "应收编辑", "收款登记", "应收列表", "客户名称", "应收", "实收", "收款日期", "收款时间", "收款金额",
        "付款人", "出库单", "应收账龄分析"};
    static const AccountTables payable{
        AccountSide::Payable, "AccountPayable", "PayableID", "ProviderID", "PayDate", "ShouldPay", "RealPay",
        "StockBillID", "PayReg", "PayMoney", "ReceiveMan", "StockBill", "StockDetail", "StockBillCode", "StockDate",
        "ProviderID", PartnerKind::Supplier,
        "应付管理", "应付编辑", "付款登记", "应付列表", "供应商名称", "应付", "实付", "付款日期", "付款时间", "付款金额",
        "收款人", "入库单", "应付账龄分析"};
    return side == AccountSide::Receivable ? receivable : payable;
}
