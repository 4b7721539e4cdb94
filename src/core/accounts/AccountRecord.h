#pragma once
#include <QDate>
#include <QString>
#include <optional>

// One receivable or payable as its editor shows it. Amounts are empty until typed.
struct AccountRecord
{
    int id = 0;                      // 0: not stored yet
    QDate happenDate;                // 发生日期
    QDate dueDate;                   // 收款日期 / 付款日期
    int partnerId = 0;
    QString billNo;
    std::optional<double> shouldAmount;
    std::optional<double> realAmount;
    double balance = 0;
    QString remark;
    int userNum = 0;
    bool audited = false;
    QDate examDate;
    int examUserNum = 0;
    int billId = 0;                  // linked stock-out / stock-in bill, 0 when none
    int accountId = 0;
};

// One settlement entry (收款登记 / 付款登记) of a record.
struct AccountSettlement
{
    int regId = 0;                   // 0: not stored yet
    int recordId = 0;
    QDate regDate;
    std::optional<double> money;
    QString man;                     // 付款人 / 收款人
    QString remark;
    int userNum = 0;
    int accountId = 0;
};

// Money is stored with four decimals.
inline double roundMoney(double value) { return qRound64(value * 10000.0) / 10000.0; }
