#pragma once
#include "documents/BillCounterpart.h"
#include "documents/BillLine.h"
#include <QDate>
#include <QList>
#include <QString>

// Stock-in kinds (StockTypeID) and what the editor shows for them.
namespace StockInKinds {
constexpr int First = 1, Last = 6;
constexpr int SeveralStorages = -99;    // header storage "多个仓库"
bool isValid(int kind);
// "入库单(采购收货入库)" …
QString title(int kind);
// "供货商", "客户名称", "生产部门", "领用部门", "对方单位".
QString counterpartLabel(int kind);
// Kinds 3 and 4 take a department; the others a partner.
bool counterpartIsDepartment(int kind);
// CustomerKind values of the partner list: {1}, {2}, {1, 3}.
QList<int> partnerKinds(int kind);
// Who may be the counterpart of a bill of the kind.
CounterpartScope counterpartScope(int kind);
// "RK-0" + kind + "-".
QString codePrefix(int kind);
}

// A stock-in bill as the editor holds it until 保存.
struct StockInBill
{
    int id = 0;    // 0 until the first save
    int stockTypeId = 1;
    QString code;          // StockBillCode; the next free one while new
    QString yearCode;      // BillCodeByYear
    QString paperCode;
    QString deliverBillNo;
    QDate stockDate;
    int providerId = 0;
    QString providerName;
    int storageId = 0;     // 0: none chosen; -99: several storages
    double shouldPay = 0;
    double realPay = 0;
    QString manager;
    QString makeBillMan;
    QString examMan;
    QString remark;
    int userId = 0;
    QDate addDate;
    int isSent = 0;
    QList<BillLine> lines;
    // What was stored when the bill was read; a save compares it to detect changes made elsewhere.
    QByteArray storedVersion;

    bool isNew() const { return id == 0; }
    bool isReadOnly() const { return isSent == 1; }
    double linesTotal() const;
};
