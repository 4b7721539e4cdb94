/*
 * Builds the partner window's list and search statements with every value bound, and reads, saves,
 * deletes and regroups CustomerInfo rows. The kEdited table drives fetch's column list, save's
 * INSERT columns and values, and the UPDATE assignments, so a column added there reaches all three
 * in the same order. Each write checks the kind's right, runs in one Transaction whose commit is
 * its last step, and notes a Partner change for the ids it touched.
 */
#include "Partners.h"
#include "access/Session.h"
#include "data/Database.h"
#include "TextWidths.h"

namespace {

// The trailing space lets callers append a WHERE clause directly. The column order is the one the
// list statements promise.
const QString kListFields = QStringLiteral(
    "SELECT CustomerID, GroupID, CustomerName, ContactMan, ContactPhone, AccountBank, AccountNo, FaxNum, MobilePhone, "
    "Address, ZipCode, Url, Email, OICQ, MSN, Remark FROM CustomerInfo ");

// The edited columns, their place in the record and the label the edit dialog gives them.
struct EditedColumn
{
    const char *field;
    // A pointer to member lets one loop read or write each column's QString in a PartnerRecord.
    QString PartnerRecord::*member;
    const char *label;
};

// The order here fixes the order of the selected columns after CustomerKind and GroupID, the
// INSERT columns and the bound values, so the entries must stay aligned with those loops.
const EditedColumn kEdited[] = {
    {"CustomerName", &PartnerRecord::customerName, "名称"}, {"ContactMan", &PartnerRecord::contactMan, "联系人"},
    {"ContactPhone", &PartnerRecord::contactPhone, "联系电话"}, {"MobilePhone", &PartnerRecord::mobilePhone, "手机"},
    {"FaxNum", &PartnerRecord::faxNum, "传真号码"}, {"Address", &PartnerRecord::address, "地址"},
    {"ZipCode", &PartnerRecord::zipCode, "邮编"}, {"Url", &PartnerRecord::url, "网址"},
    {"Email", &PartnerRecord::email, "邮箱"}, {"OICQ", &PartnerRecord::oicq, "QQ"}, {"MSN", &PartnerRecord::msn, "MSN"},
    {"AccountBank", &PartnerRecord::accountBank, "开户银行"}, {"AccountNo", &PartnerRecord::accountNo, "银行帐户"},
    {"Remark", &PartnerRecord::remark, "备注"},
};

// Yields "CustomerName = ?, ContactMan = ?, …" with 14 placeholders in kEdited order, matching the
// values list that save builds in the same loop.
QString assignments()
{
    QStringList parts;
    for (const EditedColumn &c : kEdited)
        parts << QLatin1String(c.field) + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(", "));
}

} // namespace

Partners::Partners(Database &db, const Session &session) : m_db(db), m_session(session) {}

BoundSql Partners::listOfGroup(int groupId)
{
    return BoundSql{kListFields + QStringLiteral("WHERE GroupID = ?"), {groupId}};
}

BoundSql Partners::listOfKind(PartnerKind kind)
{
    return BoundSql{kListFields + QStringLiteral("WHERE CustomerKind = ?"), {int(kind)}};
}

BoundSql Partners::quickSearch(PartnerKind kind, const QString &text)
{
    // Starts from the kind's list. The same pattern is bound once for each of the five fields, in
    // placeholder order.
    BoundSql sql = listOfKind(kind);
    const QString like = Database::likeContains(text);
    const QString escape = Database::likeEscape();
    QStringList ors;
    for (const char *field : {"CustomerName", "ContactMan", "ContactPhone", "MobilePhone", "FaxNum"}) {
        ors << QLatin1String(field) + QStringLiteral(" LIKE ?") + escape;
        sql.params << like;
    }
    // The parentheses keep the ORs under the kind condition. Without them, a row of another kind
    // matching a later field would be listed.
    sql.sql += QStringLiteral(" AND (") + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return sql;
}

BoundSql Partners::search(PartnerKind kind, const PartnerSearch &conditions)
{
    BoundSql sql = listOfKind(kind);
    const std::pair<const char *, QString> fields[] = {
        {"CustomerName", conditions.customerName}, {"ContactMan", conditions.contactMan},
        {"ContactPhone", conditions.contactPhone}, {"MobilePhone", conditions.mobilePhone}, {"FaxNum", conditions.faxNum}};
    for (const auto &[field, value] : fields) {
        // Blank conditions, after trimming, add nothing, so with all of them blank the statement
        // equals listOfKind. Each remaining one is ANDed.
        if (!value.trimmed().isEmpty())
            sql.append(QStringLiteral(" AND ") + QLatin1String(field) + QStringLiteral(" LIKE ?") + Database::likeEscape(),
                       {Database::likeContains(value.trimmed())});
    }
    return sql;
}

PartnerRecord Partners::fetch(int customerId) const
{
    QStringList fields;
    for (const EditedColumn &c : kEdited)
        fields << QLatin1String(c.field);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT CustomerKind, GroupID, ") + fields.join(QStringLiteral(", "))
                                + QStringLiteral(" FROM CustomerInfo WHERE CustomerID = ?"),
                            {customerId});
    PartnerRecord record;
    // A missing row and a stored kind outside 1 to 3 are both reported as a record that does not
    // exist.
    if (!q.next() || !partnerKindFromInt(intValue(q.value(0)), &record.kind))
        throw RuleError(QStringLiteral("该记录不存在或已被删除。"));
    record.customerId = customerId;
    record.groupId = intValue(q.value(1));
    // Column 0 is CustomerKind and column 1 is GroupID, so the kEdited columns start at 2.
    int i = 2;
    for (const EditedColumn &c : kEdited)
        record.*c.member = textValue(q.value(i++));
    return record;
}

void Partners::save(PartnerRecord &record)
{
    requirePartnerRight(m_session, record.kind);
    // The work is done on a copy, so the caller's record keeps what was passed when anything
    // throws. It is replaced only after commit.
    PartnerRecord trimmed = record;
    QVariantList values;
    for (const EditedColumn &c : kEdited) {
        QString &value = trimmed.*c.member;
        value = value.trimmed();
        // Widths are checked in kEdited order after trimming, and before the blank-name check. So
        // a blank name with an overlong contact reports the width first.
        checkTextWidth(value, QStringLiteral("CustomerInfo"), QLatin1String(c.field), QString::fromUtf8(c.label));
        values << value;
    }
    if (trimmed.customerName.isEmpty())
        throw RuleError(kBlankName);

    Transaction tx(m_db);
    if (trimmed.customerId == 0) {
        QStringList fields{QStringLiteral("CustomerKind"), QStringLiteral("GroupID")};
        for (const EditedColumn &c : kEdited)
            fields << QLatin1String(c.field);
        // For 2 + 14 = 16 columns this gives 15 "?, " followed by a final "?".
        const QString marks = QStringLiteral("?, ").repeated(int(fields.size()) - 1) + QLatin1Char('?');
        trimmed.customerId = int(m_db.insertReturningId(QStringLiteral("INSERT INTO CustomerInfo (") + fields.join(QStringLiteral(", "))
                                                            + QStringLiteral(") VALUES (") + marks + QLatin1Char(')'),
                                                        QStringLiteral("CustomerID"), QVariantList{int(trimmed.kind), trimmed.groupId} + values));
    } else {
        // The update leaves CustomerKind and GroupID as they are. Zero affected rows means another
        // user deleted the partner.
        if (m_db.execAffected(QStringLiteral("UPDATE CustomerInfo SET ") + assignments() + QStringLiteral(" WHERE CustomerID = ?"),
                              values + QVariantList{trimmed.customerId})
            == 0)
            throw RuleError(QStringLiteral("该记录不存在或已被删除。"));
        // COALESCE counts a NULL ShipmentTypeID as 0, so those bills are renamed too. Only type 3
        // is left alone.
        m_db.exec(QStringLiteral("UPDATE ShipmentBill SET CustomerName = ? WHERE COALESCE(ShipmentTypeID, 0) <> 3 AND CustomerID = ?"),
                  {trimmed.customerName, trimmed.customerId});
    }
    m_db.noteChange(ChangeKinds::Partner, {trimmed.customerId});
    tx.commit();
    // The caller receives the trimmed texts and, for a new partner, its new CustomerID.
    record = trimmed;
}

QString Partners::usage(int customerId) const
{
    struct Use
    {
        const char *what;
        const char *sql;
    };
    // The uses are tried in this order, and the first one found is the one reported. ProviderID
    // columns are compared with the same id because suppliers are CustomerInfo rows as well.
    static const Use uses[] = {
        {"入库单", "SELECT StockBillCode FROM StockBill WHERE ProviderID = ? AND COALESCE(StockTypeID, 0) NOT IN (3, 4)"},
        {"出库单", "SELECT ShipmentBillCode FROM ShipmentBill WHERE CustomerID = ? AND COALESCE(ShipmentTypeID, 0) <> 3"},
        {"应付款记录", "SELECT BillNo FROM AccountPayable WHERE ProviderID = ?"},
        {"应收款记录", "SELECT BillNo FROM AccountReceivable WHERE CustomerID = ?"},
        {"商品", "SELECT GoodsName FROM GoodsInfo WHERE ProviderID = ?"},
    };
    for (const Use &use : uses) {
        QSqlQuery q = m_db.exec(QString::fromLatin1(use.sql), {customerId});
        if (q.next())
            return (QString::fromUtf8(use.what) + QLatin1Char(' ') + textValue(q.value(0))).trimmed();
    }
    return {};
}

void Partners::remove(const QList<int> &customerIds)
{
    // One transaction covers every id. The first id that is missing, not permitted or in use
    // throws before the commit.
    Transaction tx(m_db);
    for (const int id : customerIds) {
        // fetch throws for a missing id, so an id listed twice fails on its second turn, after it
        // has already been deleted.
        const PartnerRecord record = fetch(id);
        requirePartnerRight(m_session, record.kind);
        const QString use = usage(id);
        if (!use.isEmpty())
            throw RuleError(kInUse + QStringLiteral("\n“%1”仍被%2使用。").arg(record.customerName, use));
        m_db.exec(QStringLiteral("DELETE FROM CustomerInfo WHERE CustomerID = ?"), {id});
        m_db.noteChange(ChangeKinds::Partner, {id});
    }
    tx.commit();
}

void Partners::moveToGroup(const QList<int> &customerIds, int groupId)
{
    const QVariant kindValue = m_db.scalar(QStringLiteral("SELECT CustomerKind FROM CustomerGroup WHERE GroupID = ?"), {groupId});
    PartnerKind kind;
    // The group's own kind decides both the right checked and which partners may move into it.
    if (!kindValue.isValid() || !partnerKindFromInt(intValue(kindValue), &kind))
        throw RuleError(QStringLiteral("分组不存在或已被删除。"));
    requirePartnerRight(m_session, kind);
    Transaction tx(m_db);
    // groupId and the kind come first in params because their placeholders stand before the IN
    // list.
    QVariantList params{groupId, int(kind)};
    const QString ids = placeholderList(customerIds, params);
    // The CustomerKind condition leaves partners of another kind in their group. They are still
    // noted as changed below.
    m_db.exec(QStringLiteral("UPDATE CustomerInfo SET GroupID = ? WHERE CustomerKind = ? AND CustomerID IN (") + ids + QLatin1Char(')'),
              params);
    m_db.noteChange(ChangeKinds::Partner, QList<qint64>(customerIds.begin(), customerIds.end()));
    tx.commit();
}
