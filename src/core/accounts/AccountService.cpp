/*
 * Runs the receivable or payable ledger chosen by the constructor's side and splices the names
 * from AccountTables into every query. Each write passes requireRight, opens a transaction and
 * takes the record's lock with lockRecord. Where editing is meant it refuses audited records, then
 * changes rows and stores the balance again through storeBalance. Balance is the due amount minus
 * the amount paid at once minus all settlement entries, so every path that changes an amount or an
 * entry ends by recomputing it. generateFromBill creates a record from a stock-in or stock-out
 * bill, under that bill's row lock.
 */
#include "AccountService.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "data/Database.h"
#include "reports/ReportSql.h"
#include <QtMath>

namespace {

const QString kAuditedNoChange = QStringLiteral("已审核记录,不能再做修改!");
const QString kAuditedNoDelete = QStringLiteral("已审核记录,不能被删除!");
const QString kRecordGone = QStringLiteral("该记录已不存在，可能已被其他用户删除!");
// Slack for a settlement against the open balance: an entry may exceed it by up to 0.001 before it
// is refused.
constexpr double kTolerance = 0.001;

QVariant text(const QString &value) { return value; }
// A non-positive id becomes a typed NULL, so a record without a bill stores no link rather than 0.
QVariant optionalId(int id) { return id > 0 ? QVariant(id) : QVariant(QMetaType::fromType<int>()); }

} // namespace

AccountService::AccountService(Database &db, const Session &session, AccountSide side)
    : m_db(db), m_session(session), m_t(AccountTables::of(side))
{
}

void AccountService::requireRight() const
{
    // A read-only database is refused before the right is checked; either one throws, and nothing
    // after it runs.
    m_db.requireWritable();
    AccessGuard::requireRight(m_session, RightId::FinancialAnalysis);
}

BoundSql AccountService::listSql(const AccountListFilter &filter) const
{
    // In the statement below, %1 to %7 are the table, partner, due date, due amount, paid amount,
    // key and bill link, in the order of the arg call.
    BoundSql sql;
    // The shown columns in the screen's order, then the keys the commands need.
    sql.append(QStringLiteral("SELECT A.HappenDate, A.%3, B.CustomerName AS PartnerName, A.BillNo, A.%4, A.%5, A.Balance, "
                              "C.UserName, A.ExamState, E.UserName AS ExamUserName, A.ExamDate, A.Remark, A.%6, A.%2, A.%7, "
                              "A.AccountID FROM %1 A LEFT JOIN CustomerInfo B ON A.%2 = B.CustomerID "
                              "LEFT JOIN UserInfo C ON A.UserNum = C.UserID LEFT JOIN UserInfo E ON A.ExamUserNum = E.UserID "
                              "WHERE 1 = 1")
                   .arg(m_t.table, m_t.partner, m_t.dueDate, m_t.shouldColumn, m_t.realColumn, m_t.key, m_t.billLink));
    ReportSql::appendDateRange(sql, QStringLiteral("A.HappenDate"), filter.from, filter.to);
    ReportSql::appendLike(sql, QStringLiteral("B.CustomerName"), filter.partnerName.trimmed());
    // Unless showAll is set, records with a zero balance (fully settled ones) are hidden.
    if (!filter.showAll)
        sql.append(QStringLiteral(" AND A.Balance <> 0"));
    const QString goods = filter.goodsName.trimmed();
    // Keeps only records whose linked bill has a line with a matching goods name.
    if (!goods.isEmpty()) {
        // Unlinked records (0 or empty) never match: no bill has the key 0.
        sql.append(QStringLiteral(" AND A.%1 IN (SELECT T1.%1 FROM %2 T1 JOIN GoodsInfo T2 ON T1.GoodsID = T2.GoodsID WHERE 1 = 1")
                       .arg(m_t.billLink, m_t.billLines));
        ReportSql::appendLike(sql, QStringLiteral("T2.GoodsName"), goods);
        sql.append(QStringLiteral(")"));
    }
    sql.append(QStringLiteral(" ORDER BY A.%1 DESC").arg(m_t.key));
    return sql;
}

BoundSql AccountService::settlementsSql(int recordId) const
{
    // Entries come in RegID order with the creator's name from UserInfo; the entry key and the
    // record key come last.
    return {QStringLiteral("SELECT A.RegDate, A.%3, C.UserName, A.%4, A.Remark, A.RegID, A.%2 FROM %1 A "
                           "LEFT JOIN UserInfo C ON A.UserNum = C.UserID WHERE A.%2 = ? ORDER BY A.RegID")
                .arg(m_t.regTable, m_t.key, m_t.regMoney, m_t.regMan),
            {recordId}};
}

AccountRecord AccountService::newRecord() const
{
    AccountRecord r;
    // A new record is credited to the logged-in user, and its amounts stay empty so that validate
    // can demand them.
    r.userNum = m_session.UserID;
    return r;
}

AccountRecord AccountService::load(int id) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(m_t.table, m_t.key), {id});
    if (!q.next())
        throw RuleError(kRecordGone);
    // NULL amounts stay empty rather than 0, so the editor shows an untyped field.
    const auto amount = [&q](const QString &column) -> std::optional<double> {
        const QVariant v = q.value(column);
        return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
    };
    AccountRecord r;
    r.id = id;
    r.happenDate = Database::toDateTime(q.value(QStringLiteral("HappenDate"))).date();
    r.dueDate = Database::toDateTime(q.value(m_t.dueDate)).date();
    r.partnerId = intValue(q.value(m_t.partner));
    r.billNo = textValue(q.value(QStringLiteral("BillNo")));
    r.shouldAmount = amount(m_t.shouldColumn);
    r.realAmount = amount(m_t.realColumn);
    r.balance = doubleValue(q.value(QStringLiteral("Balance")));
    r.remark = textValue(q.value(QStringLiteral("Remark")));
    r.userNum = intValue(q.value(QStringLiteral("UserNum")));
    // Only ExamState 1 counts as audited.
    r.audited = intValue(q.value(QStringLiteral("ExamState"))) == 1;
    r.examDate = Database::toDateTime(q.value(QStringLiteral("ExamDate"))).date();
    r.examUserNum = intValue(q.value(QStringLiteral("ExamUserNum")));
    r.billId = intValue(q.value(m_t.billLink));
    r.accountId = intValue(q.value(QStringLiteral("AccountID")));
    return r;
}

BillProblems AccountService::validate(const AccountRecord &r) const
{
    const bool receivable = m_t.side == AccountSide::Receivable;
    BillProblems problems;
    // All problems are gathered, not just the first, so the editor can mark every field at once.
    // Each problem is keyed by the record's column name.
    if (!r.happenDate.isValid())
        problems << BillProblem{QStringLiteral("HappenDate"), QStringLiteral("请选择发生日期!")};
    if (!r.dueDate.isValid())
        problems << BillProblem{m_t.dueDate, receivable ? QStringLiteral("请选择收款日期!") : QStringLiteral("请选择付款日期!")};
    if (r.partnerId <= 0)
        problems << BillProblem{m_t.partner, receivable ? QStringLiteral("请选择客户名称!") : QStringLiteral("请选择供应商名称!")};
    // An empty optional fails here, not a zero: 0 is a valid typed amount.
    if (!r.shouldAmount)
        problems << BillProblem{m_t.shouldColumn, receivable ? QStringLiteral("请输入应收金额!") : QStringLiteral("请输入应付金额!")};
    if (!r.realAmount)
        problems << BillProblem{m_t.realColumn, receivable ? QStringLiteral("请输入实收金额!") : QStringLiteral("请输入实付金额!")};
    return problems;
}

// Throws when no row matches, so every caller stops before writing anything for a deleted record.
void AccountService::lockRecord(int id) const
{
    // A no-op update is the first statement of the transaction: on PostgreSQL it locks the row
    // until commit, on SQLite it takes the database's write lock before anything is read (as
    // BEGIN IMMEDIATE would), so a second settlement waits and then sees the first one's balance.
    if (m_db.execAffected(QStringLiteral("UPDATE %1 SET Balance = Balance WHERE %2 = ?").arg(m_t.table, m_t.key), {id}) == 0)
        throw RuleError(kRecordGone);
}

void AccountService::requireNotAudited(int id, const QString &message) const
{
    // Every caller reads this after lockRecord, so the audit state cannot change before its write.
    if (intValue(m_db.scalar(QStringLiteral("SELECT ExamState FROM %1 WHERE %2 = ?").arg(m_t.table, m_t.key), {id})) == 1)
        throw RuleError(message);
}

double AccountService::storeBalance(int id) const
{
    // A correlated subquery in the same row supplies the sum of the settlement entries; with no
    // entries it is NULL.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT A.%1, A.%2, (SELECT SUM(R.%3) FROM %4 R WHERE R.%5 = A.%5) FROM %6 A WHERE A.%5 = ?")
                                .arg(m_t.shouldColumn, m_t.realColumn, m_t.regMoney, m_t.regTable, m_t.key, m_t.table),
                            {id});
    if (!q.next())
        throw RuleError(kRecordGone);
    // Example: due 1000, paid at once 300 and entries of 200 and 100 give a balance of 400. The
    // result is rounded to four decimals before it is stored and returned.
    const double balance = roundMoney(doubleValue(q.value(0)) - doubleValue(q.value(1)) - doubleValue(q.value(2)));
    m_db.exec(QStringLiteral("UPDATE %1 SET Balance = ? WHERE %2 = ?").arg(m_t.table, m_t.key), {balance, id});
    return balance;
}

int AccountService::save(const AccountRecord &r)
{
    requireRight();
    const BillProblems problems = validate(r);
    if (!problems.isEmpty())
        throw BillValidationError(problems);
    // validate has already required both amounts, so both optionals hold values here.
    const double should = roundMoney(*r.shouldAmount);
    const double real = roundMoney(*r.realAmount);
    Transaction tx(m_db);
    int id = r.id;
    const QVariantList values = {Database::dateParam(r.happenDate), Database::dateParam(r.dueDate), r.partnerId,
                                 text(r.billNo), should, real, text(r.remark)};
    if (id <= 0) {
        // A new record has no entries yet, so its balance is just the due amount minus the amount
        // paid at once. It starts unaudited and is linked to the given bill or to none.
        id = int(m_db.insertReturningId(
            QStringLiteral("INSERT INTO %1 (HappenDate, %2, %3, BillNo, %4, %5, Remark, Balance, UserNum, ExamState, %6) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)")
                .arg(m_t.table, m_t.dueDate, m_t.partner, m_t.shouldColumn, m_t.realColumn, m_t.billLink),
            m_t.key, values + QVariantList{roundMoney(should - real), m_session.UserID, optionalId(r.billId)}));
    } else {
        // Editing changes only the typed fields and keeps UserNum and the bill link as stored; the
        // balance is then recomputed with the existing entries.
        lockRecord(id);
        requireNotAudited(id, kAuditedNoChange);
        m_db.exec(QStringLiteral("UPDATE %1 SET HappenDate = ?, %2 = ?, %3 = ?, BillNo = ?, %4 = ?, %5 = ?, Remark = ? WHERE %6 = ?")
                      .arg(m_t.table, m_t.dueDate, m_t.partner, m_t.shouldColumn, m_t.realColumn, m_t.key),
                  values + QVariantList{id});
        storeBalance(id);
    }
    tx.commit();
    return id;
}

void AccountService::remove(int id)
{
    requireRight();
    Transaction tx(m_db);
    lockRecord(id);
    requireNotAudited(id, kAuditedNoDelete);
    // Entries are deleted before the record they belong to.
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_t.regTable, m_t.key), {id});
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_t.table, m_t.key), {id});
    tx.commit();
}

void AccountService::audit(int id, const QDate &today)
{
    requireRight();
    Transaction tx(m_db);
    // The record is not checked for an existing audit, so auditing again overwrites the audit date
    // and user.
    lockRecord(id);
    m_db.exec(QStringLiteral("UPDATE %1 SET ExamState = 1, ExamDate = ?, ExamUserNum = ? WHERE %2 = ?").arg(m_t.table, m_t.key),
              {Database::dateParam(today), m_session.UserID, id});
    tx.commit();
}

void AccountService::cancelAudit(int id)
{
    requireRight();
    Transaction tx(m_db);
    lockRecord(id);
    // Clearing the audit also clears who and when, and requireNotAudited then lets the record be
    // edited again.
    m_db.exec(QStringLiteral("UPDATE %1 SET ExamState = 0, ExamDate = NULL, ExamUserNum = NULL WHERE %2 = ?").arg(m_t.table, m_t.key),
              {id});
    tx.commit();
}

AccountSettlement AccountService::newSettlement(int recordId, const QDate &today) const
{
    AccountSettlement s;
    s.recordId = recordId;
    s.regDate = today;
    s.userNum = m_session.UserID;
    // The new entry takes the record's AccountID.
    s.accountId = intValue(m_db.scalar(QStringLiteral("SELECT AccountID FROM %1 WHERE %2 = ?").arg(m_t.table, m_t.key), {recordId}));
    return s;
}

AccountSettlement AccountService::loadSettlement(int regId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM %1 WHERE RegID = ?").arg(m_t.regTable), {regId});
    if (!q.next())
        throw RuleError(kRecordGone);
    AccountSettlement s;
    s.regId = regId;
    s.recordId = intValue(q.value(m_t.key));
    s.regDate = Database::toDateTime(q.value(QStringLiteral("RegDate"))).date();
    // A NULL amount stays empty.
    const QVariant money = q.value(m_t.regMoney);
    if (!money.isNull())
        s.money = money.toDouble();
    s.man = textValue(q.value(m_t.regMan));
    s.remark = textValue(q.value(QStringLiteral("Remark")));
    s.userNum = intValue(q.value(QStringLiteral("UserNum")));
    s.accountId = intValue(q.value(QStringLiteral("AccountID")));
    return s;
}

int AccountService::saveSettlement(const AccountSettlement &s)
{
    requireRight();
    const bool receivable = m_t.side == AccountSide::Receivable;
    // Date and amount are checked before the transaction, one at a time, and each failure is
    // reported as a single problem.
    if (!s.regDate.isValid())
        throw BillValidationError({{QStringLiteral("RegDate"), QStringLiteral("请选择登记时间!")}});
    if (!s.money)
        throw BillValidationError({{m_t.regMoney, receivable ? QStringLiteral("请输入收款金额") : QStringLiteral("请输入付款金额")}});
    // Rounded before the comparison, so the check and the stored value agree.
    const double money = roundMoney(*s.money);
    Transaction tx(m_db);
    lockRecord(s.recordId);
    requireNotAudited(s.recordId, kAuditedNoChange);
    // The balance without this entry (its old amount given back), read under the lock.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT A.%1 - COALESCE(A.%2, 0) - COALESCE((SELECT SUM(R.%3) FROM %4 R "
                                           "WHERE R.%5 = A.%5 AND R.RegID <> ?), 0) FROM %6 A WHERE A.%5 = ?")
                                .arg(m_t.shouldColumn, m_t.realColumn, m_t.regMoney, m_t.regTable, m_t.key, m_t.table),
                            {s.regId, s.recordId});
    // For a new entry regId is 0, so no entry is left out. Example: due 1000, paid 300 and other
    // entries of 200 leave 500 open. Entering 500.01 is refused because it exceeds 500 by more
    // than 0.001.
    const double open = q.next() ? doubleValue(q.value(0)) : 0.0;
    if (money - open > kTolerance)
        throw BillValidationError({{m_t.regMoney, receivable ? QStringLiteral("收款金额不能大于应收帐款中的余额!")
                                                             : QStringLiteral("付款金额不能大于应付帐款中的余额!")}});
    int regId = s.regId;
    // A stored entry is updated only while it still belongs to the same record. Its record,
    // creator and AccountID stay as stored.
    if (regId <= 0) {
        regId = int(m_db.insertReturningId(
            QStringLiteral("INSERT INTO %1 (%2, RegDate, %3, %4, Remark, UserNum, AccountID) VALUES (?, ?, ?, ?, ?, ?, ?)")
                .arg(m_t.regTable, m_t.key, m_t.regMoney, m_t.regMan),
            QStringLiteral("RegID"),
            {s.recordId, Database::dateParam(s.regDate), money, text(s.man), text(s.remark), m_session.UserID, s.accountId}));
    } else if (m_db.execAffected(QStringLiteral("UPDATE %1 SET RegDate = ?, %2 = ?, %3 = ?, Remark = ? WHERE RegID = ? AND %4 = ?")
                                     .arg(m_t.regTable, m_t.regMoney, m_t.regMan, m_t.key),
                                 {Database::dateParam(s.regDate), money, text(s.man), text(s.remark), regId, s.recordId})
               == 0) {
        throw RuleError(kRecordGone);
    }
    // The balance is recomputed from all entries, including the new or changed one.
    storeBalance(s.recordId);
    tx.commit();
    return regId;
}

void AccountService::removeSettlement(int regId)
{
    requireRight();
    // The owning record is read before the transaction, and an entry that yields no positive
    // record id is reported as gone.
    const int recordId = intValue(m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE RegID = ?").arg(m_t.key, m_t.regTable), {regId}));
    if (recordId <= 0)
        throw RuleError(kRecordGone);
    Transaction tx(m_db);
    lockRecord(recordId);
    requireNotAudited(recordId, kAuditedNoChange);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE RegID = ?").arg(m_t.regTable), {regId});
    storeBalance(recordId);
    tx.commit();
}

int AccountService::recordOfBill(int billId) const
{
    if (billId <= 0)
        return 0;
    // MIN picks the lowest key when several records link to the bill.
    return intValue(m_db.scalar(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3 = ?").arg(m_t.key, m_t.table, m_t.billLink), {billId}));
}

int AccountService::generateFromBill(int billId)
{
    requireRight();
    Transaction tx(m_db);
    // The bill's row is the lock: two workstations generating for one bill make one record.
    const QString billKey = m_t.billLink;
    // A no-op update of the bill's Flag takes the lock on the bill row; zero rows changed means
    // the bill is gone.
    if (m_db.execAffected(QStringLiteral("UPDATE %1 SET Flag = Flag WHERE %2 = ?").arg(m_t.billTable, billKey), {billId}) == 0)
        throw RuleError(QStringLiteral("该%1已不存在!").arg(m_t.billCaption));
    // The check runs under that lock, so another workstation's duplicate test and insert cannot
    // come in between.
    if (recordOfBill(billId) > 0)
        throw RuleError(m_t.side == AccountSide::Receivable ? QStringLiteral("该出库单已生成应收账款，不能重复生成!")
                                                            : QStringLiteral("该入库单已生成应付账款，不能重复生成!"));
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ?")
                                .arg(m_t.billPartner, m_t.billCode, m_t.billDate, m_t.shouldColumn, m_t.realColumn,
                                     m_t.billTable, billKey),
                            {billId});
    q.next();
    // The bill date serves as both the happen date and the due date. The record starts unaudited
    // with no remark or AccountID, and its balance is the due amount minus the paid amount.
    const QDate date = Database::toDateTime(q.value(2)).date();
    const double should = roundMoney(doubleValue(q.value(3)));
    const double real = roundMoney(doubleValue(q.value(4)));
    const int id = int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO %1 (HappenDate, %2, %3, BillNo, %4, %5, Balance, UserNum, ExamState, %6) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)")
            .arg(m_t.table, m_t.dueDate, m_t.partner, m_t.shouldColumn, m_t.realColumn, m_t.billLink),
        m_t.key,
        {Database::dateParam(date), Database::dateParam(date), intValue(q.value(0)), textValue(q.value(1)), should, real,
         roundMoney(should - real), m_session.UserID, billId}));
    tx.commit();
    return id;
}
