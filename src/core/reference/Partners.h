#pragma once
#include "PartnerKinds.h"
#include "reports/BoundSql.h"
#include <QList>
#include <QString>

class Database;
struct Session;

// One partner (CustomerInfo) as the edit dialog shows it.
struct PartnerRecord
{
    int customerId = 0;    // 0: not stored yet
    PartnerKind kind = PartnerKind::Supplier;
    int groupId = 0;
    QString customerName, contactMan, contactPhone, mobilePhone, faxNum, address, zipCode, url, email, oicq, msn,
        accountBank, accountNo, remark;
};

// The search dialog's conditions; every non-empty one must match (contains).
struct PartnerSearch
{
    QString customerName, contactMan, contactPhone, mobilePhone, faxNum;
};

// The partners of the three kinds: the list statements of the partner window (every value
// bound), the record behind the edit dialog, deleting with the guards that keep documents
// whole, and moving partners between groups. Changes need the kind's right.
class Partners
{
public:
    Partners(Database &db, const Session &session);

    // List statements. Fields: CustomerID, GroupID, CustomerName, ContactMan, ContactPhone,
    // AccountBank, AccountNo, FaxNum, MobilePhone, Address, ZipCode, Url, Email, OICQ, MSN, Remark.
    static BoundSql listOfGroup(int groupId);
    static BoundSql listOfKind(PartnerKind kind);
    // 快速检索: the text in the name, contact, phone, mobile or fax.
    static BoundSql quickSearch(PartnerKind kind, const QString &text);
    static BoundSql search(PartnerKind kind, const PartnerSearch &conditions);

    // Throws RuleError when the partner does not exist.
    PartnerRecord fetch(int customerId) const;
    // Stores the partner (a new one when customerId is 0, which then gets its key) and, for an
    // existing one, writes its name into its stock-out bills except requisitions, in one
    // transaction. Blank name: "客户名称不能为空,请输入!".
    void save(PartnerRecord &record);
    // Deletes the partners, all or none: refused while a document names one of them as its
    // counterpart (or a goods item as its supplier); the message names the partner and the use.
    void remove(const QList<int> &customerIds);
    // What keeps the partner from being deleted ("入库单 RK-01-…"), "" when nothing does.
    QString usage(int customerId) const;
    // Puts the partners into the group (of their own kind).
    void moveToGroup(const QList<int> &customerIds, int groupId);

    static inline const QString kBlankName = QStringLiteral("客户名称不能为空,请输入!");
    static inline const QString kInUse = QStringLiteral("该记录正在使用中，不能被删除！");

private:
    Database &m_db;
    const Session &m_session;
};
