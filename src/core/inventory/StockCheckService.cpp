/*
 * Reads, checks, saves and deletes stock checks (StockCheck with StockCheckDetail lines) of one
 * storage. load() reads a check with its lines and a fingerprint; save() compares that fingerprint
 * inside a transaction, rewrites the lines with book quantities taken from StockHistory, posts the
 * check to the ledger and returns it read back. The static *Sql builders feed the register, line
 * grid and goods picker. remove() and repost() hand the work to StockDocuments.
 */
#include "StockCheckService.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include "data/StorageAccess.h"
#include "data/NumberEntry.h"
#include "documents/BillNumbering.h"
#include "engine/BatchSql.h"
#include "documents/LineChecks.h"
#include "documents/NumberedSave.h"
#include "documents/StoredVersion.h"
#include "engine/StockDocuments.h"
#include "engine/StockLedger.h"
#include "maintenance/BulkInsert.h"
#include <QSet>
#include <cmath>

namespace {
// Table, key column and code column that BillNumbering uses for the PD- day codes.
const BillNumberColumns kNumbers{QStringLiteral("StockCheck"), QStringLiteral("CheckID"), QStringLiteral("CheckCode"), QString()};
const QString kPrefix = QStringLiteral("PD-");
const QString kGone = QStringLiteral("此盘点单已被其他用户删除!");
const QString kLocked = QStringLiteral("此盘点单已更新库存，不能修改!");

// Shared by load() and storedVersion(), so the fingerprint covers the header columns that load()
// reads.
BoundSql headerSql(int checkId)
{
    return {QStringLiteral("SELECT CheckID, CheckCode, PaperCode, Title, StorageID, CheckDate, UserID, Manager, Balance, Remark, "
                           "IsUpdate FROM StockCheck WHERE CheckID = ?"),
            {checkId}};
}

// Only stored columns and no joins: a renamed goods or storage does not change this check's
// fingerprint.
BoundSql storedLinesSql(int checkId)
{
    return {QStringLiteral("SELECT CheckDetailID, GoodsID, StorageID, Amount, CheckAmount, Price, Remark FROM StockCheckDetail "
                           "WHERE CheckID = ? ORDER BY CheckDetailID"),
            {checkId}};
}

// Book quantities closer than this are the same (what is left is binary noise of the sums).
constexpr double kSameQuantity = 0.000001;

// Example: roundTo(3.14159, 2) scales to 314.159, rounds to 314 and gives 3.14.
double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}
}

StockCheckService::StockCheckService(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

// With a valid period the end day counts in full: the query uses CheckDate < end + 1 day. An
// invalid period lists every check. Newest first, ties broken by the higher CheckID.
BoundSql StockCheckService::registerSql(const DateRange &period)
{
    BoundSql sql{QStringLiteral("SELECT A.CheckID, A.Title, B.StorageName, A.CheckDate, A.CheckCode, U.UserName, A.Manager, "
                                "A.Balance, A.Remark, A.PaperCode, A.StorageID, A.UserID, A.IsUpdate FROM StockCheck A "
                                "LEFT JOIN StorageInfo B ON A.StorageID = B.StorageID "
                                "LEFT JOIN UserInfo U ON A.UserID = U.UserID WHERE 1 = 1"),
                 {}};
    if (period.isValid())
        sql.append(QStringLiteral(" AND A.CheckDate >= ? AND A.CheckDate < ?"),
                   {Database::dateParam(period.start), Database::dateParam(period.end.addDays(1))});
    sql.append(QStringLiteral(" ORDER BY A.CheckDate DESC, A.CheckID DESC"));
    return sql;
}

// load() reads these columns by position (0, 2, 4–6, 9–13, 16–21), so a change to the column order
// must be matched there. A NULL CheckAmount gives NULL in both computed balance columns.
BoundSql StockCheckService::linesSql(int checkId)
{
    return {QStringLiteral("SELECT A.CheckDetailID, A.CheckID, A.GoodsID, A.StorageID, A.Amount, A.CheckAmount, A.Price, "
                           "(A.CheckAmount - A.Amount) AS BalanceAmount, (A.CheckAmount - A.Amount) * A.Price AS Balance, "
                           "A.Remark, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Color, C.GoodsTypeName, D.GoodsUnitName, "
                           "E.StorageName, A.ProduceDate, A.PeriodOfValidity, A.DetailID, S.BatchNo FROM StockCheckDetail A "
                           "LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                           "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                           "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
                           "LEFT JOIN StorageInfo E ON A.StorageID = E.StorageID "
                           "LEFT JOIN GoodsStockDetail S ON S.DetailID = A.DetailID WHERE A.CheckID = ? ORDER BY A.CheckDetailID"),
            {checkId}};
}

// byBatch lists every batch of the storage with a RetainAmount other than 0, but the Amount and
// AvePrice it shows are the storage totals from GoodsStock, not the batch's own. Without byBatch
// each GoodsStock row of the storage is one pick.
BoundSql StockCheckService::pickerSql(int storageId, const QString &text, bool byBatch)
{
    BoundSql sql{byBatch ? QStringLiteral("SELECT A.GoodsID, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Brand, C.GoodsUnitName, "
                                          "F.StorageName, G.Amount, G.AvePrice, A.DetailID, A.BatchNo, A.AddDate, A.PeriodOfValidity "
                                          "FROM GoodsStockDetail A JOIN GoodsStock G ON G.GoodsID = A.GoodsID AND G.StorageID = A.StorageID "
                                          "LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                                          "LEFT JOIN GoodsUnit C ON B.GoodsUnitID = C.GoodsUnitID "
                                          "LEFT JOIN StorageInfo F ON A.StorageID = F.StorageID "
                                          "WHERE A.RetainAmount <> 0 AND A.StorageID = ?")
                         : QStringLiteral("SELECT A.GoodsID, B.GoodsName, B.GoodCode, B.Spec, B.Model, B.Brand, C.GoodsUnitName, "
                                          "F.StorageName, A.Amount, A.AvePrice FROM GoodsStock A "
                                          "LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                                          "LEFT JOIN GoodsUnit C ON B.GoodsUnitID = C.GoodsUnitID "
                                          "LEFT JOIN StorageInfo F ON A.StorageID = F.StorageID WHERE A.StorageID = ?"),
                 {storageId}};
    // A blank or whitespace-only text adds no filter; otherwise it matches anywhere in the name,
    // spec, model or code, with LIKE wildcards escaped.
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        const QString like = Database::likeContains(t);
        const QString esc = Database::likeEscape();
        sql.append(QStringLiteral(" AND (B.GoodsName LIKE ?%1 OR B.Spec LIKE ?%1 OR B.Model LIKE ?%1 OR B.GoodCode LIKE ?%1)").arg(esc),
                   {like, like, like, like});
    }
    sql.append(QStringLiteral(" ORDER BY B.GoodsName, A.GoodsID"));
    if (byBatch)
        sql.append(QStringLiteral(", ") + BatchSql::fifoOrder(QStringLiteral("A")), {});
    return sql;
}

// The code shown here is only a preview: save() stores a provisional code and numbers the check
// once it has been posted.
StockCheckBill StockCheckService::newBill(const QDate &today) const
{
    StockCheckBill bill;
    bill.code = BillNumbering(m_db, kNumbers).nextDayCode(kPrefix, today);
    bill.checkDate = today;
    bill.userId = m_session.UserID;
    bill.userName = m_session.UserName;
    return bill;
}

// A missing header raises kGone. The user name is looked up on its own, so a deleted user leaves
// it empty.
StockCheckBill StockCheckService::load(int checkId) const
{
    const BoundSql header = headerSql(checkId);
    QSqlQuery h = m_db.exec(header.sql, header.params);
    if (!h.next())
        throw ConcurrentChangeError(kGone, true);
    StockCheckBill bill;
    bill.id = h.value(0).toInt();
    bill.code = textValue(h.value(1));
    bill.paperCode = textValue(h.value(2));
    bill.title = textValue(h.value(3));
    bill.storageId = intValue(h.value(4));
    bill.checkDate = Database::toDateTime(h.value(5)).date();
    bill.userId = intValue(h.value(6));
    bill.manager = textValue(h.value(7));
    bill.balance = doubleValue(h.value(8));
    bill.remark = textValue(h.value(9));
    bill.locked = intValue(h.value(10)) == 1;
    bill.userName = textValue(m_db.scalar(QStringLiteral("SELECT UserName FROM UserInfo WHERE UserID = ?"), {bill.userId}));
    const BoundSql lines = linesSql(checkId);
    QSqlQuery q = m_db.exec(lines.sql, lines.params);
    while (q.next()) {
        StockCheckLine line;
        line.checkDetailId = q.value(0).toInt();
        line.goodsId = intValue(q.value(2));
        line.amount = doubleValue(q.value(4));
        // Every loaded line gets a count, so each loaded line counts as counted.
        line.checkAmount = doubleValue(q.value(5));
        line.price = doubleValue(q.value(6));
        line.remark = textValue(q.value(9));
        line.goodsName = textValue(q.value(10));
        line.goodCode = textValue(q.value(11));
        line.spec = textValue(q.value(12));
        line.model = textValue(q.value(13));
        line.unitName = textValue(q.value(16));
        line.storageName = textValue(q.value(17));
        line.produceDate = Database::toDateTime(q.value(18)).date();
        line.periodOfValidity = Database::toDateTime(q.value(19)).date();
        line.batchId = intValue(q.value(20));
        line.batchNo = textValue(q.value(21));
        bill.lines.append(line);
    }
    // Taken after the reads; save() compares it with the stored state to detect changes made in
    // between.
    bill.storedVersion = storedVersion(checkId);
    return bill;
}

QByteArray StockCheckService::storedVersion(int checkId) const
{
    return storedFingerprint(m_db, {headerSql(checkId), storedLinesSql(checkId)});
}

// Collects every problem instead of stopping at the first. Because of the else-if chain, each line
// reports at most one problem, with the missing goods checked first.
BillProblems StockCheckService::validate(const StockCheckBill &bill) const
{
    BillProblems problems;
    auto add = [&](const char *field, const QString &message, int line = -1) {
        problems.append({QString::fromLatin1(field), message, line});
    };
    if (bill.title.trimmed().isEmpty())
        add("Title", QStringLiteral("请输入盘点标题"));
    // The storage must also be one the session may use, so a stored check whose storage access was
    // withdrawn can no longer be saved.
    if (bill.storageId <= 0 || !StorageAccess(m_db).allowedStorageIds(m_session).contains(bill.storageId))
        add("StorageID", QStringLiteral("请先选择盘点仓库!"));
    if (!bill.checkDate.isValid())
        add("CheckDate", QStringLiteral("请选择盘点日期"));
    if (bill.lines.isEmpty())
        add("Lines", QStringLiteral("请选择要盘点的商品"));
    for (int i = 0; i < bill.lines.size(); ++i) {
        const StockCheckLine &line = bill.lines.at(i);
        if (line.goodsId <= 0)
            add("GoodsName", QStringLiteral("第%1行没有选择商品,请选择!").arg(i + 1), i);
        else if (!line.checkAmount)
            add("CheckAmount", QStringLiteral("请输入盘点数量"), i);    // a cleared cell is no count of 0
        else if (*line.checkAmount < 0)
            add("CheckAmount", QStringLiteral("第%1行的盘点数量不能小于0!").arg(i + 1), i);
        else
            checkLineNumber(problems, i, QStringLiteral("CheckAmount"), QStringLiteral("盘点数量"), *line.checkAmount,
                            NumberRule::quantity(-1, NumberRule::NotNegative));
    }
    return problems;
}

// Order matters: right, then the caller's locked flag, then validation, all before the
// transaction; the lock is checked again against the database inside it.
StockCheckBill StockCheckService::save(const StockCheckBill &bill, const QDate &today, int moneyDecimals)
{
    AccessGuard::requireRight(m_session, RightId::StockCheck);
    if (bill.id != 0 && bill.locked)
        throw RuleError(kLocked);
    const BillProblems problems = validate(bill);
    if (!problems.isEmpty())
        throw BillValidationError(problems);
    // The check is read back inside the transaction: what the caller gets is what was committed.
    StockCheckBill saved = runNumberedSave(m_db, [&] {
        int checkId = bill.id;
        // Lines saved before keep the book quantity and price they were first saved with.
        struct Stored { int goodsId; double amount, price; };
        QHash<int, Stored> firstSaved;
        const QVariant date = Database::dateParam(bill.checkDate);
        const bool isNew = checkId == 0;
        // A new header starts with Balance 0 and IsUpdate 0; the real balance is written once the
        // lines are known. Texts are cut to 50, 120, 20 and 255 characters.
        if (isNew) {
            checkId = int(m_db.insertReturningId(
                QStringLiteral("INSERT INTO StockCheck (CheckCode, PaperCode, Title, StorageID, CheckDate, AddDate, UserID, Manager, "
                               "Balance, IsUpdate, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)"),
                QStringLiteral("CheckID"),
                {BillNumbering::provisionalCode(), bill.paperCode.left(50), bill.title.trimmed().left(120),
                 bill.storageId, date, Database::dateParam(today), m_session.UserID, bill.manager.left(20), bill.remark.left(255)}));
        } else {
            // Locks the header row first, so no other save can slip in between the fingerprint
            // comparison and the writes.
            m_db.exec(QStringLiteral("SELECT CheckID FROM StockCheck WHERE CheckID = ?") + m_db.dialect().forUpdate(), {checkId});
            const QByteArray stored = storedVersion(checkId);
            // An empty fingerprint means the header row is gone.
            if (stored.isEmpty())
                throw ConcurrentChangeError(kGone, true);
            if (stored != bill.storedVersion)
                throw ConcurrentChangeError(QStringLiteral("此盘点单已被其他用户修改,将重新读取!"), false);
            // Checked against the stored flag, because the caller's copy may predate the stock
            // update.
            if (intValue(m_db.scalar(QStringLiteral("SELECT IsUpdate FROM StockCheck WHERE CheckID = ?"), {checkId})) == 1)
                throw RuleError(kLocked);
            m_db.exec(QStringLiteral("UPDATE StockCheck SET PaperCode = ?, Title = ?, StorageID = ?, CheckDate = ?, Manager = ?, "
                                     "Remark = ? WHERE CheckID = ?"),
                      {bill.paperCode.left(50), bill.title.trimmed().left(120), bill.storageId, date, bill.manager.left(20),
                       bill.remark.left(255), checkId});
            // The old lines are kept by CheckDetailID before every line of the check is deleted
            // and written again.
            QSqlQuery old = m_db.exec(
                QStringLiteral("SELECT CheckDetailID, GoodsID, Amount, Price FROM StockCheckDetail WHERE CheckID = ?"), {checkId});
            while (old.next())
                firstSaved.insert(old.value(0).toInt(), {intValue(old.value(1)), doubleValue(old.value(2)), doubleValue(old.value(3))});
            m_db.exec(QStringLiteral("DELETE FROM StockCheckDetail WHERE CheckID = ?"), {checkId});
        }
        // The book quantities of new lines as the ledger holds them now, without this check's own rows.
        m_db.exec(QStringLiteral("SELECT GoodsID FROM GoodsStock WHERE StorageID = ? ORDER BY GoodsID") + m_db.dialect().forUpdate(),
                  {bill.storageId});
        QHash<int, double> book;
        // Book quantity is the sum of each movement's amount times its OperType.Direct. Rows
        // matching this check's operation type and key are left out, so re-saving does not count
        // the check's own posting. Goods with no history get 0 through book.value().
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT H.GoodsID, SUM(H.Amount * T.Direct) FROM StockHistory H "
                                               "JOIN OperType T ON H.OperTypeID = T.OperTypeID WHERE H.StorageID = ? "
                                               "AND NOT (H.OperTypeID = 51 AND H.PrikeyID = ?) GROUP BY H.GoodsID"),
                                {bill.storageId, checkId});
        while (q.next())
            book.insert(q.value(0).toInt(), doubleValue(q.value(1)));
        // Goods without a GoodsStock row in this storage fall back to
        // StockLedger::GetAveragePrice.
        QHash<int, double> prices;
        q = m_db.exec(QStringLiteral("SELECT GoodsID, AvePrice FROM GoodsStock WHERE StorageID = ?"), {bill.storageId});
        while (q.next())
            prices.insert(q.value(0).toInt(), doubleValue(q.value(1)));

        // The column order here must match the value order in insert.add() below.
        BulkInsert insert(m_db, QStringLiteral("StockCheckDetail"),
                          {QStringLiteral("CheckID"), QStringLiteral("GoodsID"), QStringLiteral("StorageID"), QStringLiteral("Amount"),
                           QStringLiteral("CheckAmount"), QStringLiteral("Price"), QStringLiteral("AddDate"), QStringLiteral("Remark"),
                           QStringLiteral("ProduceDate"), QStringLiteral("PeriodOfValidity"), QStringLiteral("DetailID")});
        // The first line of each goods is kept; later lines with the same goods are skipped.
        QSet<int> seen;
        double balance = 0;
        const QVariant now = Database::dateParam(today);
        QList<StockCheckBookChange> changes;
        // Looks up the goods name only when the line has none; it is used only in the change
        // message.
        auto goodsName = [&](const StockCheckLine &line) {
            return line.goodsName.isEmpty()
                       ? textValue(m_db.scalar(QStringLiteral("SELECT GoodsName FROM GoodsInfo WHERE GoodsID = ?"), {line.goodsId}))
                       : line.goodsName;
        };
        for (int i = 0; i < bill.lines.size(); ++i) {
            const StockCheckLine &line = bill.lines.at(i);
            if (seen.contains(line.goodsId))
                continue;    // one line per goods: a second pick would count its difference twice
            seen.insert(line.goodsId);
            double amount = 0, price = 0;
            const auto kept = firstSaved.constFind(line.checkDetailId);
            // A stored line keeps its values only if it belonged to this check and still has the
            // same goods; a line switched to other goods is handled as new.
            if (line.checkDetailId != 0 && kept != firstSaved.constEnd() && kept->goodsId == line.goodsId) {
                // Re-reading it would undo every movement since the count.
                amount = kept->amount;
                price = kept->price;
            } else {
                amount = book.value(line.goodsId);
                price = prices.contains(line.goodsId) ? prices.value(line.goodsId)
                                                      : StockLedger(m_db, m_session).GetAveragePrice(line.goodsId);
                // Example: the screen showed 10 and the ledger now gives 12, so the change {i,
                // name, 10, 12} is collected. The loop goes on, so all changed lines are reported
                // together.
                if (std::fabs(amount - line.amount) > kSameQuantity)
                    changes.append({i, goodsName(line), line.amount, amount});
            }
            // validate() refused uncounted lines, so the count is present. Example: count 8, book
            // 10, price 5 adds −10.
            balance += (*line.checkAmount - amount) * price;
            insert.add({checkId, line.goodsId, bill.storageId, amount, *line.checkAmount, price, now, line.remark.left(255),
                        Database::dateParam(line.produceDate), Database::dateParam(line.periodOfValidity),
                        countedBatch(line.goodsId, bill.storageId, line.batchId)});
        }
        // Thrown before insert.finish(), with none of this save's work kept.
        if (!changes.isEmpty())
            throw StockCheckBookChangedError(changes);    // nothing is kept: the transaction rolls back
        insert.finish();
        // The total is rounded to the caller's money decimals only once, after the raw line
        // differences have been added up.
        m_db.exec(QStringLiteral("UPDATE StockCheck SET Balance = ? WHERE CheckID = ?"), {roundTo(balance, moneyDecimals), checkId});
        // Posting runs after the lines and balance are written, inside the same transaction.
        StockLedger(m_db, m_session).PostStockCheck(checkId);
        // Only a new check is numbered, after its posting; a stored check keeps its code.
        if (isNew)
            BillNumbering(m_db, kNumbers).assign(checkId, kPrefix, today);
        return load(checkId);
    });
    // Sent only after runNumberedSave has returned, and only when a notifier was given.
    if (m_notifier)
        emit m_notifier->stockChanged();
    return saved;
}

// The batch id is kept only when exactly one GoodsStockDetail row has that id, goods and storage.
// Otherwise, as for 0 or a negative id, a NULL int is written and the difference goes first in
// first out.
QVariant StockCheckService::countedBatch(int goodsId, int storageId, int batchId) const
{
    if (batchId > 0
        && m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStockDetail WHERE DetailID = ? AND GoodsID = ? AND StorageID = ?"),
                       {batchId, goodsId, storageId})
                   .toInt()
               == 1)
        return batchId;
    return QVariant(QMetaType::fromType<int>());
}

void StockCheckService::remove(int checkId)
{
    // The right is checked here; the delete itself is done by StockDocuments.
    AccessGuard::requireRight(m_session, RightId::StockCheck);
    StockDocuments(m_db, m_session, m_notifier).Delete(StockDocKind::Check, checkId);
}

void StockCheckService::repost(int checkId)
{
    StockDocuments docs(m_db, m_session, m_notifier);
    // Posts again only if the check still exists; an unknown id does nothing.
    if (docs.Exists(StockDocKind::Check, checkId))
        docs.Post(StockDocKind::Check, checkId);
}
