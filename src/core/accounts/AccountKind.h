#pragma once
#include "reference/PartnerKinds.h"
#include <QString>

// Receivables and payables are one design over twin tables; everything that differs is here.
enum class AccountSide { Receivable, Payable };

struct AccountTables
{
    AccountSide side;
    QString table;          // AccountReceivable / AccountPayable
    QString key;            // ReceivableID / PayableID
    QString partner;        // CustomerID / ProviderID
    QString dueDate;        // ReceiveDate / PayDate
    QString shouldColumn;   // ShouldReceive / ShouldPay
    QString realColumn;     // RealReceive / RealPay
    QString billLink;       // ShipmentBillID / StockBillID
    QString regTable;       // ReceiveReg / PayReg
    QString regMoney;       // ReceiveMoney / PayMoney
    QString regMan;         // PayMan / ReceiveMan
    QString billTable;      // ShipmentBill / StockBill
    QString billLines;      // ShipmentDetail / StockDetail
    QString billCode;       // ShipmentBillCode / StockBillCode
    QString billDate;       // ShipmentDate / StockDate
    QString billPartner;    // CustomerID / ProviderID of the bill
    PartnerKind partnerKind;
    // The screens' own words.
    QString caption;        // 应收管理 / 应付管理
    QString editCaption;    // 应收编辑 / 应付编辑
    QString regCaption;     // 收款登记 / 付款登记
    QString printTitle;     // 应收列表 / 应付列表
    QString partnerCaption; // 客户名称 / 供应商名称
    QString shouldCaption;  // 应收 / 应付
    QString realCaption;    // 实收 / 实付
    QString dueCaption;     // 收款日期 / 付款日期
    QString regDateCaption; // 收款时间 / 付款时间
    QString regMoneyCaption;// 收款金额 / 付款金额
    QString regManCaption;  // 付款人 / 收款人
    QString billCaption;    // 出库单 / 入库单
    QString ageingName;     // 应收账龄分析 / 应付账龄分析

    static const AccountTables &of(AccountSide side);
};
