/*
 * Builds the transfer queries and carries out the reading, checking, saving and removal of
 * transfers between two storages. A bill comes from newBill or load, is checked with validate and
 * shortages, and is written by save inside runNumberedSave. There the fingerprint taken at load is
 * compared under a row lock, both storages' balances are locked and shortages are counted again,
 * then header and lines are written and PostTransfer posts the stock. load then reads the result
 * back inside the same transaction. shortages first gives back what the stored transfer already
 * moved, and remove hands the whole unposting and deletion to StockDocuments.
 */
#include "TransferService.h"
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

namespace {
// The table, key column and code column BillNumbering uses for transfer codes; the fourth column
// is left empty.
const BillNumberColumns kNumbers{QStringLiteral("GoodsMove"), QStringLiteral("MoveID"), QStringLiteral("MoveCode"), QString()};
const QString kPrefix = QStringLiteral("DB-");
// Shared by load and save, both of which report a missing GoodsMove row with it.
const QString kGone = QStringLiteral("此调拨单已被其他用户删除!");

// load reads these columns by index, so their order matters. With storedLinesSql this is also the
// whole input of the stored-version fingerprint, so a column added here becomes part of the
// concurrency check.
BoundSql headerSql(int moveId)
{
    return {QStringLiteral("SELECT MoveID, MoveCode, PaperCode, MoveDate, SourceStorageID, DestStorageID, UserID, Manager, "
                           "IsExec, Remark FROM GoodsMove WHERE MoveID = ?"),
            {moveId}};
}

// Ordered by MoveDetailID so the fingerprint does not depend on the order the database returns
// rows in. Only GoodsMoveDetail's own columns are read, so renaming a goods does not count as a
// change to the transfer.
BoundSql storedLinesSql(int moveId)
{
    return {QStringLiteral("SELECT MoveDetailID, GoodsID, StorageID, Amount, MoveAmount, Price, Remark FROM GoodsMoveDetail "
                           "WHERE MoveID = ? ORDER BY MoveDetailID"),
            {moveId}};
}
}

TransferService::TransferService(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

BoundSql TransferService::registerSql(const DateRange &period)
{
    // "WHERE 1 = 1" lets the period condition be appended with a plain AND.
    BoundSql sql{QStringLiteral("SELECT A.MoveID, A.MoveCode, A.PaperCode, A.MoveDate, A.SourceStorageID, A.DestStorageID, A.UserID, "
                           "A.Manager, A.IsExec, A.Remark, B.UserName, C.StorageName AS SourceStorageName, "
                           "D.StorageName AS DestStorageName FROM GoodsMove A "
                           "LEFT JOIN UserInfo B ON A.UserID = B.UserID "
                           "LEFT JOIN StorageInfo C ON A.SourceStorageID = C.StorageID "
                           "LEFT JOIN StorageInfo D ON A.DestStorageID = D.StorageID WHERE 1 = 1"),
            {}};
    // The end is exclusive and one day later, so the whole last day is included even when MoveDate
    // carries a time. For a period from the 1st to the 31st the query asks for dates on or after
    // the 1st and before the next day's 1st.
    if (period.isValid())
        sql.append(QStringLiteral(" AND A.MoveDate >= ? AND A.MoveDate < ?"),
                   {Database::dateParam(period.start), Database::dateParam(period.end.addDays(1))});
    sql.append(QStringLiteral(" ORDER BY A.MoveID DESC"));
    return sql;
}

// load reads this by index: 0 MoveDetailID, 2 GoodsID, 4 Amount, 5 MoveAmount, 6 Price, 8 Remark,
// 9 to 12 the goods texts, 14 unit, 15 DetailID, 16 BatchNo. Columns 1, 3, 7 and 13 are for
// display only. TotalPrice is computed here and never stored.
BoundSql TransferService::linesSql(int moveId)
{
    return {QStringLiteral("SELECT A.MoveDetailID, A.MoveID, A.GoodsID, A.StorageID, A.Amount, A.MoveAmount, A.Price, "
                           "(A.MoveAmount * A.Price) AS TotalPrice, A.Remark, B.GoodsName, B.GoodCode, B.Spec, B.Model, "
                           "C.GoodsTypeName, D.GoodsUnitName, A.DetailID, S.BatchNo FROM GoodsMoveDetail A "
                           "LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                           "LEFT JOIN GoodsType C ON B.GoodsTypeID = C.GoodsTypeID "
                           "LEFT JOIN GoodsUnit D ON B.GoodsUnitID = D.GoodsUnitID "
                           "LEFT JOIN GoodsStockDetail S ON S.DetailID = A.DetailID WHERE A.MoveID = ? ORDER BY A.MoveDetailID"),
            {moveId}};
}

BoundSql TransferService::pickerSql(int sourceId, const QString &text, bool byBatch)
{
    // Both forms put the source quantity in a column named Amount at index 7. The batch form reads
    // RetainAmount, the quantity left in each batch, so the picker handles both forms alike.
    BoundSql sql{byBatch ? QStringLiteral("SELECT A.GoodsID, B.GoodsName, B.GoodCode, B.Spec, B.Model, C.GoodsUnitName, F.StorageName, "
                                          "A.RetainAmount AS Amount, A.DetailID, A.BatchNo, A.AddDate, A.PeriodOfValidity "
                                          "FROM GoodsStockDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                                          "LEFT JOIN GoodsUnit C ON B.GoodsUnitID = C.GoodsUnitID "
                                          "LEFT JOIN StorageInfo F ON A.StorageID = F.StorageID "
                                          "WHERE A.RetainAmount > 0 AND A.StorageID = ?")
                         : QStringLiteral("SELECT A.GoodsID, B.GoodsName, B.GoodCode, B.Spec, B.Model, C.GoodsUnitName, F.StorageName, "
                                          "A.Amount FROM GoodsStock A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                                          "LEFT JOIN GoodsUnit C ON B.GoodsUnitID = C.GoodsUnitID "
                                          "LEFT JOIN StorageInfo F ON A.StorageID = F.StorageID WHERE A.Amount > 0 AND A.StorageID = ?"),
                 {sourceId}};
    // Text that is blank after trimming adds no filter, so every goods or batch with stock in the
    // source is listed.
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        const QString like = Database::likeContains(t);
        const QString esc = Database::likeEscape();
        // The one contains-pattern is bound to all four placeholders. The escape clause follows
        // each LIKE, so wildcard characters typed by the user match literally.
        sql.append(QStringLiteral(" AND (B.GoodsName LIKE ?%1 OR B.GoodCode LIKE ?%1 OR B.PY LIKE ?%1 OR B.Spec LIKE ?%1)").arg(esc),
                   {like, like, like, like});
    }
    sql.append(QStringLiteral(" ORDER BY B.GoodsName, A.GoodsID"));
    // In batch mode the FIFO order only sorts batches within one goods, because name and GoodsID
    // are sorted first.
    if (byBatch)
        sql.append(QStringLiteral(", ") + BatchSql::fifoOrder(QStringLiteral("A")), {});
    return sql;
}

TransferBill TransferService::newBill(const QDate &today) const
{
    TransferBill bill;
    // A preview only: save never writes bill.code. A new transfer is inserted with a provisional
    // code, and assign gives the real number after posting.
    bill.code = BillNumbering(m_db, kNumbers).nextDayCode(kPrefix, today);
    bill.moveDate = today;
    bill.userId = m_session.UserID;
    bill.userName = m_session.UserName;
    return bill;
}

TransferBill TransferService::load(int moveId) const
{
    const BoundSql header = headerSql(moveId);
    QSqlQuery h = m_db.exec(header.sql, header.params);
    // A missing header means the transfer was deleted. The true passed with kGone matches the flag
    // save uses for the same case.
    if (!h.next())
        throw ConcurrentChangeError(kGone, true);
    TransferBill bill;
    bill.id = h.value(0).toInt();
    bill.code = textValue(h.value(1));
    bill.paperCode = textValue(h.value(2));
    bill.moveDate = Database::toDateTime(h.value(3)).date();
    bill.sourceId = intValue(h.value(4));
    bill.destId = intValue(h.value(5));
    bill.userId = intValue(h.value(6));
    bill.manager = textValue(h.value(7));
    // Only an IsExec of exactly 1 makes the bill read-only. Any other stored value is treated as
    // not executed.
    bill.executed = intValue(h.value(8)) == 1;
    bill.remark = textValue(h.value(9));
    // The user name is looked up separately because headerSql, which also feeds the fingerprint,
    // carries no joined text.
    bill.userName = textValue(m_db.scalar(QStringLiteral("SELECT UserName FROM UserInfo WHERE UserID = ?"), {bill.userId}));
    const BoundSql lines = linesSql(moveId);
    QSqlQuery q = m_db.exec(lines.sql, lines.params);
    while (q.next()) {
        TransferLine line;
        line.moveDetailId = q.value(0).toInt();
        line.goodsId = intValue(q.value(2));
        line.amount = doubleValue(q.value(4));
        line.moveAmount = doubleValue(q.value(5));
        line.price = doubleValue(q.value(6));
        line.remark = textValue(q.value(8));
        line.goodsName = textValue(q.value(9));
        line.goodCode = textValue(q.value(10));
        line.spec = textValue(q.value(11));
        line.model = textValue(q.value(12));
        line.unitName = textValue(q.value(14));
        line.batchId = intValue(q.value(15));
        line.batchNo = textValue(q.value(16));
        bill.lines.append(line);
    }
    // Taken after the lines are read. save compares this value with a fresh one under lock to
    // detect edits made by others in the meantime.
    bill.storedVersion = storedVersion(moveId);
    return bill;
}

QVariantList TransferService::sourceBatch(int goodsId, int sourceId, int batchId) const
{
    // The batch must belong to this goods and this source storage. A batch ID pointing at another
    // storage, say one the line was picked from before the source changed, gives the NULL result
    // below.
    if (batchId > 0) {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT DetailID, StockBillID, AddDate, Price FROM GoodsStockDetail "
                                               "WHERE DetailID = ? AND GoodsID = ? AND StorageID = ?"),
                                {batchId, goodsId, sourceId});
        if (q.next())
            return {q.value(0), q.value(1), q.value(2), q.value(3)};
    }
    // The four typed nulls fill DetailID, StockBillID, StockDate and StockPrice in save's
    // statements, so a line without a batch stores NULLs rather than zeros.
    const QVariant none(QMetaType::fromType<int>());
    return {none, none, QVariant(QMetaType::fromType<QDateTime>()), QVariant(QMetaType::fromType<double>())};
}

QByteArray TransferService::storedVersion(int moveId) const
{
    // save treats an empty result as the transfer having been deleted.
    return storedFingerprint(m_db, {headerSql(moveId), storedLinesSql(moveId)});
}

BillProblems TransferService::validate(const TransferBill &bill) const
{
    BillProblems problems;
    auto add = [&](const char *field, const QString &message, int line = -1) {
        problems.append({QString::fromLatin1(field), message, line});
    };
    // Both storages must be among those this session may use. The chained else reports at most one
    // storage problem, the first found.
    const QList<int> allowed = StorageAccess(m_db).allowedStorageIds(m_session);
    if (bill.sourceId <= 0 || !allowed.contains(bill.sourceId))
        add("SourceStorageID", QStringLiteral("请选择源仓库"));
    else if (bill.destId <= 0 || !allowed.contains(bill.destId))
        add("DestStorageID", QStringLiteral("请选择目标仓库"));
    else if (bill.sourceId == bill.destId)
        add("DestStorageID", QStringLiteral("目标仓库与源仓库不能相同!"));
    if (!bill.moveDate.isValid())
        add("MoveDate", QStringLiteral("请选择调拨日期"));
    if (bill.lines.isEmpty())
        add("Lines", QStringLiteral("请选择要调拨的商品!"));
    // Each line reports at most one problem. The negated comparison also rejects a NaN amount, and
    // line indexes are 0-based while messages count from 1.
    for (int i = 0; i < bill.lines.size(); ++i) {
        if (bill.lines.at(i).goodsId <= 0)
            add("GoodsName", QStringLiteral("第%1行没有选择商品,请选择!").arg(i + 1), i);
        else if (!(bill.lines.at(i).moveAmount > 0))
            add("MoveAmount", QStringLiteral("第%1行的调拨数量必须大于0!").arg(i + 1), i);
        else
            checkLineNumber(problems, i, QStringLiteral("MoveAmount"), QStringLiteral("调拨数量"), bill.lines.at(i).moveAmount,
                            NumberRule::quantity(-1));
    }
    return problems;
}

TransferRules TransferService::rules(const Ini &ini) const
{
    return {stockLimitOn(ini)};
}

QList<StockShortage> TransferService::shortages(const TransferBill &bill) const
{
    QList<StockShortage> pairs;
    // Required quantities are summed per goods over all lines. Two lines of goods 5 moving 3 and 4
    // ask the source for 7. Lines without goods are skipped.
    for (const TransferLine &line : bill.lines) {
        if (line.goodsId <= 0)
            continue;
        auto it = std::find_if(pairs.begin(), pairs.end(), [&line](const StockShortage &s) { return s.goodsId == line.goodsId; });
        if (it == pairs.end())
            it = pairs.insert(pairs.end(), StockShortage{line.goodsId, bill.sourceId, line.goodsName, 0, 0,
                                                         StockShortage::Movement::Transfer});
        it->required += line.moveAmount;
    }
    // Rewriting the stored transfer first undoes its moves: out of its source, into its destination.
    QHash<StockPairKey, double> givenBack;
    // The stored transfer's own moves are reversed per goods and storage. If it moved 7 of goods 5
    // from storage 2 to storage 3, then {5,2} gets 7 back and {5,3} loses 7. Without this,
    // re-saving would count the quantities twice.
    if (bill.id != 0 && !pairs.isEmpty()) {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT D.GoodsID, M.SourceStorageID, M.DestStorageID, SUM(D.MoveAmount) "
                                               "FROM GoodsMoveDetail D JOIN GoodsMove M ON M.MoveID = D.MoveID WHERE M.MoveID = ? "
                                               "GROUP BY D.GoodsID, M.SourceStorageID, M.DestStorageID"),
                                {bill.id});
        while (q.next()) {
            const int goodsId = intValue(q.value(0));
            const double moved = doubleValue(q.value(3));
            givenBack[{goodsId, intValue(q.value(1))}] += moved;
            givenBack[{goodsId, intValue(q.value(2))}] -= moved;
        }
    }
    return shortagesOf(m_db, pairs, givenBack);
}

TransferBill TransferService::save(const TransferBill &bill, const QDate &today, const TransferRules &rules,
                                   const QList<StockShortage> &agreed)
{
    // The right and the executed flag are checked on the caller's copy before any transaction. The
    // IsExec check below repeats this against the database.
    AccessGuard::requireRight(m_session, RightId::Transfer);
    if (bill.id != 0 && bill.executed)
        throw RuleError(QStringLiteral("此调拨单已执行，不能修改!"));
    const BillProblems problems = validate(bill);
    if (!problems.isEmpty())
        throw BillValidationError(problems);
    // The transfer is read back inside the transaction: what the caller gets is what was committed.
    TransferBill saved = runNumberedSave(m_db, [&] {
        int moveId = bill.id;
        const QVariant date = Database::dateParam(bill.moveDate);
        if (moveId != 0) {
            // The locked row is not read. The lock only makes concurrent saves of the same
            // transfer wait here before the fingerprint is compared.
            m_db.exec(QStringLiteral("SELECT MoveID FROM GoodsMove WHERE MoveID = ?") + m_db.dialect().forUpdate(), {moveId});
            const QByteArray stored = storedVersion(moveId);
            if (stored.isEmpty())
                throw ConcurrentChangeError(kGone, true);
            if (stored != bill.storedVersion)
                throw ConcurrentChangeError(QStringLiteral("此调拨单已被其他用户修改,将重新读取!"), false);
            // Checked again under the lock, because another user may have executed the transfer
            // after this bill was loaded.
            if (intValue(m_db.scalar(QStringLiteral("SELECT IsExec FROM GoodsMove WHERE MoveID = ?"), {moveId})) == 1)
                throw RuleError(QStringLiteral("此调拨单已执行，不能修改!"));
        }
        // The source's stock stays as checked until the commit: a save on another workstation
        // taking the same goods out of it waits here.
        std::set<std::pair<int, int>> pairs;
        // The set removes duplicate goods/storage pairs. Both storages are locked because posting
        // changes the source and the destination balances.
        for (const TransferLine &line : bill.lines) {
            pairs.insert({line.goodsId, bill.sourceId});
            pairs.insert({line.goodsId, bill.destId});
        }
        // bill.id is 0 for a new transfer, since moveId is not yet known.
        StockLedger(m_db, m_session).LockBalances(StockDocKind::Transfer, bill.id, pairs);
        // Counted again after the locks, because the shortages shown to the user earlier may have
        // changed since.
        const QList<StockShortage> missing = shortages(bill);
        if (rules.stockLimit && !missing.isEmpty())
            throw RuleError(missing.first().refusal());
        // Shortages the caller has already agreed to pass. Any other shortage stops the save so it
        // can be asked about.
        if (const QList<StockShortage> open = notAgreed(missing, agreed); !open.isEmpty())
            throw StockShortageError(open);
        const bool isNew = moveId == 0;
        if (isNew) {
            // The real number needs the new MoveID, so a provisional code is inserted first and
            // replaced by assign after posting. Texts are cut to 50, 20 and 255 characters.
            moveId = int(m_db.insertReturningId(
                QStringLiteral("INSERT INTO GoodsMove (MoveCode, PaperCode, MoveDate, AddDate, SourceStorageID, DestStorageID, "
                               "UserID, Manager, IsExec, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                QStringLiteral("MoveID"),
                {BillNumbering::provisionalCode(), bill.paperCode.left(50), date,
                 Database::dateParam(today), bill.sourceId, bill.destId, m_session.UserID, bill.manager.left(20),
                 bill.remark.left(255)}));
        } else {
            m_db.exec(QStringLiteral("UPDATE GoodsMove SET PaperCode = ?, MoveDate = ?, SourceStorageID = ?, DestStorageID = ?, "
                                     "Manager = ?, Remark = ? WHERE MoveID = ?"),
                      {bill.paperCode.left(50), date, bill.sourceId, bill.destId, bill.manager.left(20), bill.remark.left(255), moveId});
        }
        // Lines kept by their key, new ones added, removed ones deleted; every line moves from
        // the header's source at the source's average price now.
        QList<int> kept;
        for (const TransferLine &line : bill.lines) {
            if (line.moveDetailId > 0)
                kept << line.moveDetailId;
        }
        // Stored lines whose IDs the bill no longer carries are deleted. Deleting them before the
        // writes leaves only the kept and new lines to post.
        QSqlQuery old = m_db.exec(QStringLiteral("SELECT MoveDetailID FROM GoodsMoveDetail WHERE MoveID = ?"), {moveId});
        QList<int> gone;
        while (old.next()) {
            if (!kept.contains(old.value(0).toInt()))
                gone << old.value(0).toInt();
        }
        for (int detailId : gone)
            m_db.exec(QStringLiteral("DELETE FROM GoodsMoveDetail WHERE MoveDetailID = ?"), {detailId});
        const QVariant now = Database::dateParam(today);
        for (const TransferLine &line : bill.lines) {
            // The price is always read fresh from the source balance, so the price a line was
            // loaded with is replaced.
            QVariant price = m_db.scalar(QStringLiteral("SELECT AvePrice FROM GoodsStock WHERE GoodsID = ? AND StorageID = ?"),
                                         {line.goodsId, bill.sourceId});
            // When the source has no value for the goods, the goods-wide average price from
            // StockLedger is used instead.
            const double avePrice = price.isValid() ? doubleValue(price) : StockLedger(m_db, m_session).GetAveragePrice(line.goodsId);
            const QVariantList values = QVariantList{line.goodsId, bill.sourceId, line.amount, line.moveAmount, avePrice,
                                                     line.remark.left(255)}
                                        + sourceBatch(line.goodsId, bill.sourceId, line.batchId);
            if (line.moveDetailId > 0) {
                // MoveID in the WHERE clause stops a line ID that belongs to another transfer from
                // changing it.
                m_db.exec(QStringLiteral("UPDATE GoodsMoveDetail SET GoodsID = ?, StorageID = ?, Amount = ?, MoveAmount = ?, Price = ?, "
                                         "Remark = ?, DetailID = ?, StockBillID = ?, StockDate = ?, StockPrice = ? "
                                         "WHERE MoveDetailID = ? AND MoveID = ?"),
                          values + QVariantList{line.moveDetailId, moveId});
            } else {
                m_db.exec(QStringLiteral("INSERT INTO GoodsMoveDetail (MoveID, GoodsID, StorageID, Amount, MoveAmount, Price, Remark, "
                                         "DetailID, StockBillID, StockDate, StockPrice, AddDate) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          QVariantList{moveId} + values + QVariantList{now});
            }
        }
        // Posting comes after all lines are written because it reads them. The number is assigned
        // after posting, and load reads back what the commit will hold.
        StockLedger(m_db, m_session).PostTransfer(moveId);
        if (isNew)
            BillNumbering(m_db, kNumbers).assign(moveId, kPrefix, today);
        return load(moveId);
    });
    // Emitted only after runNumberedSave has returned. A save that throws changes nothing and
    // notifies no one.
    if (m_notifier)
        emit m_notifier->stockChanged();
    return saved;
}

void TransferService::remove(int moveId)
{
    AccessGuard::requireRight(m_session, RightId::Transfer);
    // Unposting and deleting the lines and header happen inside StockDocuments.
    StockDocuments(m_db, m_session, m_notifier).Delete(StockDocKind::Transfer, moveId);
}
