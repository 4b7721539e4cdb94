#pragma once
#include "documents/BillCounterpart.h"
#include "documents/BillLine.h"
#include <QDate>
#include <QList>
#include <QString>

// Stock-out kinds (ShipmentTypeID) and what the editor shows for them.
namespace ShipmentKinds {
constexpr int First = 1, Last = 5;
constexpr int SalesDelivery = 2;
bool isValid(int kind);
// A kind from the settings outside 1-5 (an old settings file) is a sales delivery.
int orDefault(int kind);
// "出库单(销售提货出库)" …; "出库单" for an unknown kind.
QString title(int kind);
// "供货商", "客户名称", "领用部门", "对方单位"; "客户" for an unknown kind.
QString counterpartLabel(int kind);
// Requisitions (kind 3) go to a department; the others to a partner.
bool counterpartIsDepartment(int kind);
// CustomerKind values of the partner list: {1}, {2}, {2, 3}.
QList<int> partnerKinds(int kind);
// Who may be the counterpart of a bill of the kind.
CounterpartScope counterpartScope(int kind);
// "CK-0" + kind + "-".
QString codePrefix(int kind);
}

// The stock-out columns of a line beyond the shared ones, kept in BillLine::extra.
namespace ShipmentLine {
inline const QString DeliverPrice = QStringLiteral("DeliverPrice");
inline const QString SubUnitName = QStringLiteral("SubUnitName");   // print unit
inline const QString SubAmount = QStringLiteral("SubAmount");       // quantity in the print unit
inline const QString SubUnitPrice = QStringLiteral("SubUnitPrice"); // price in the print unit
inline const QString IsPrint = QStringLiteral("IsPrint");           // 0 keeps the line off prints
}

// A stock-out bill as the editor holds it until 保存. Every line names its issuing storage.
struct ShipmentBill
{
    int id = 0;    // 0 until the first save
    int shipmentTypeId = ShipmentKinds::SalesDelivery;
    QString code;          // ShipmentBillCode; the next free one while new
    QString yearCode;      // BillCodeByYear
    QString paperCode;
    QDate shipmentDate;
    int customerId = 0;    // partner, or department for requisitions; 0 for a typed name
    QString customerName;  // what the bill requires
    QString deliverAddress;
    QString deliverCorp;
    QString invoiceNo;
    double shouldReceive = 0;
    double realReceive = 0;
    QString manager;
    QString examMan;
    QString remark;
    int userId = 0;
    QString userName;      // 制单人, read from UserInfo
    int isSent = 0;
    QList<BillLine> lines;
    QByteArray storedVersion;

    bool isNew() const { return id == 0; }
    bool isReadOnly() const { return isSent == 1; }
    double linesTotal() const;
};
