/*
 * Keeps production formulas and their material lines in ProduceFormula and ProduceFormulaDetail,
 * guarded by a single claim stored as a system parameter. Every write opens a Transaction, then
 * requireWrite checks that the database is writable, the formula right and the claim. Line edits
 * also lock the header row, reread all lines, change the list in memory and rewrite it whole
 * through writeLines. Lines are matched by value, so saveLine and removeLine need the old line
 * exactly as lines() returned it.
 */
#include "FormulaService.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "data/Database.h"
#include "data/SysParams.h"

namespace {

const QString kClaimParam = QStringLiteral("ProduceFormulaRight");
const QString kClaimedByOther = QStringLiteral("您没有查看配方权限！");
const QString kFormulaGone = QStringLiteral("该记录已不存在，可能已被其他用户删除!");

// Column order follows the SELECT in lines(): GoodsID, Amount, Percentage, IsPrint, Remark. A NULL
// Amount stays an empty optional, so writeLines stores it back as NULL.
FormulaLine lineFrom(const QSqlQuery &q)
{
    FormulaLine line;
    line.goodsId = intValue(q.value(0));
    if (!q.value(1).isNull())
        line.amount = q.value(1).toDouble();
    line.percentage = doubleValue(q.value(2));
    line.isPrint = intValue(q.value(3)) == 1;
    line.remark = textValue(q.value(4));
    return line;
}

} // namespace

FormulaService::FormulaService(Database &db, const Session &session) : m_db(db), m_session(session)
{
}

int FormulaService::claimHolder() const
{
    // A negative stored value counts as no claim.
    return qMax(0, SysParams(m_db).GetSysParamInt(kClaimParam, 0));
}

bool FormulaService::claimedByOther() const
{
    const int holder = claimHolder();
    // The holder itself is never blocked; with no holder (0) nobody is.
    return holder > 0 && holder != m_session.UserID;
}

void FormulaService::requireWrite() const
{
    m_db.requireWritable();
    AccessGuard::requireRight(m_session, RightId::ProductionFormulas);
    // Checked after the right, so a user without the formula right gets that refusal first.
    if (claimedByOther())
        throw RuleError(kClaimedByOther);
}

void FormulaService::setClaim(bool claimed)
{
    Transaction tx(m_db);
    requireWrite();
    // Releasing writes an empty value rather than deleting the parameter. Because requireWrite
    // runs first, only the holder, or anyone while the formulas are unclaimed, can change the
    // claim.
    SysParams(m_db).SetSysParam(kClaimParam, claimed ? QString::number(m_session.UserID) : QString());
    tx.commit();
}

BoundSql FormulaService::listSql() const
{
    return {QStringLiteral("SELECT F.FormulaID, F.FormulaName, G.GoodsName, G.GoodCode, G.Spec, G.Model, F.AddDate, F.Remark, "
                           "F.GoodsID FROM ProduceFormula F LEFT JOIN GoodsInfo G ON G.GoodsID = F.GoodsID ORDER BY F.FormulaID"),
            {}};
}

BoundSql FormulaService::linesSql(int formulaId) const
{
    // The two column lists differ in count and position (ten against four), so GoodCode is column
    // 1 in one and column 0 in the other.
    const QString columns = claimedByOther()
                                ? QStringLiteral("B.GoodCode, C.GoodsUnitName, A.IsPrint, A.Remark")
                                : QStringLiteral("B.GoodsName, B.GoodCode, B.Spec, B.Model, C.GoodsUnitName, A.Amount, A.Percentage, "
                                                 "A.IsPrint, A.Remark, A.GoodsID");
    return {QStringLiteral("SELECT %1 FROM ProduceFormulaDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID "
                           "LEFT JOIN GoodsUnit C ON B.GoodsUnitID = C.GoodsUnitID WHERE A.FormulaID = ?")
                .arg(columns),
            {formulaId}};
}

QList<FormulaLine> FormulaService::lines(int formulaId) const
{
    // The full lines carry amounts and percentages, so they are refused outright under another's
    // claim; saveLine and removeLine already fail earlier in requireWrite.
    if (claimedByOther())
        throw RuleError(kClaimedByOther);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsID, Amount, Percentage, IsPrint, Remark FROM ProduceFormulaDetail "
                                           "WHERE FormulaID = ?"),
                            {formulaId});
    QList<FormulaLine> result;
    while (q.next())
        result.append(lineFrom(q));
    return result;
}

FormulaGoods FormulaService::goodsOf(int goodsId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT GoodsName, GoodCode, Spec FROM GoodsInfo WHERE GoodsID = ?"), {goodsId});
    // An unknown goods id yields three empty strings rather than an error.
    if (!q.next())
        return {};
    return {textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2))};
}

Formula FormulaService::newFormula(const QDate &today) const
{
    Formula f;
    // Only the date is set; id 0 makes save() insert.
    f.addDate = today;
    return f;
}

Formula FormulaService::load(int id) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT FormulaName, GoodsID, AddDate, Remark FROM ProduceFormula WHERE FormulaID = ?"), {id});
    // A missing row means the formula was deleted, possibly by another workstation.
    if (!q.next())
        throw RuleError(kFormulaGone);
    Formula f;
    f.id = id;
    f.name = textValue(q.value(0));
    f.goodsId = intValue(q.value(1));
    f.addDate = Database::toDateTime(q.value(2)).date();
    f.remark = textValue(q.value(3));
    return f;
}

BillProblems FormulaService::validate(const Formula &f)
{
    BillProblems problems;
    if (f.name.trimmed().isEmpty())
        problems << BillProblem{QStringLiteral("FormulaName"), QStringLiteral("请输入配方名称!")};
    return problems;
}

BillProblems FormulaService::validate(const FormulaLine &line)
{
    BillProblems problems;
    if (line.goodsId <= 0)
        problems << BillProblem{QStringLiteral("GoodsID"), QStringLiteral("请选择商品!")};
    // Only a missing amount is refused; a stored 0 still counts as entered.
    if (!line.amount)
        problems << BillProblem{QStringLiteral("Amount"), QStringLiteral("请输入数量!")};
    return problems;
}

int FormulaService::save(const Formula &f)
{
    // Validation runs before the transaction, so a bad name never touches the database.
    const BillProblems problems = validate(f);
    if (!problems.isEmpty())
        throw BillValidationError(problems);
    Transaction tx(m_db);
    requireWrite();
    // A GoodsID of 0 or below is written as a typed NULL, not as 0.
    const QVariant goods = f.goodsId > 0 ? QVariant(f.goodsId) : QVariant(QMetaType::fromType<int>());
    const QVariantList values = {f.name.trimmed(), goods, Database::dateParam(f.addDate), f.remark};
    int id = f.id;
    if (id <= 0) {
        id = int(m_db.insertReturningId(
            QStringLiteral("INSERT INTO ProduceFormula (FormulaName, GoodsID, AddDate, Remark) VALUES (?, ?, ?, ?)"),
            QStringLiteral("FormulaID"), values));
    } else {
        // Locking first confirms the row still exists and throws kFormulaGone when it does not.
        lockFormula(id);
        m_db.exec(QStringLiteral("UPDATE ProduceFormula SET FormulaName = ?, GoodsID = ?, AddDate = ?, Remark = ? WHERE FormulaID = ?"),
                  values + QVariantList{id});
    }
    tx.commit();
    return id;
}

void FormulaService::remove(int id)
{
    Transaction tx(m_db);
    requireWrite();
    // Lines go first so no detail row is left without its header; a missing id deletes nothing and
    // raises no error.
    m_db.exec(QStringLiteral("DELETE FROM ProduceFormulaDetail WHERE FormulaID = ?"), {id});
    m_db.exec(QStringLiteral("DELETE FROM ProduceFormula WHERE FormulaID = ?"), {id});
    tx.commit();
}

void FormulaService::lockFormula(int id) const
{
    // A no-op update serialises two workstations changing the same formula's lines.
    if (m_db.execAffected(QStringLiteral("UPDATE ProduceFormula SET FormulaID = FormulaID WHERE FormulaID = ?"), {id}) == 0)
        throw RuleError(kFormulaGone);
}

void FormulaService::writeLines(int formulaId, const QList<FormulaLine> &lines) const
{
    // Rewrites all lines: delete, then insert in list order, so the stored order becomes the
    // list's order. Callers hold the formula lock in the same transaction.
    m_db.exec(QStringLiteral("DELETE FROM ProduceFormulaDetail WHERE FormulaID = ?"), {formulaId});
    for (const FormulaLine &line : lines)
        m_db.exec(QStringLiteral("INSERT INTO ProduceFormulaDetail (FormulaID, GoodsID, Amount, Percentage, IsPrint, Remark) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {formulaId, line.goodsId, line.amount ? QVariant(*line.amount) : QVariant(QMetaType::fromType<double>()),
                   line.percentage, line.isPrint ? 1 : 0, line.remark});
}

void FormulaService::saveLine(int formulaId, const std::optional<FormulaLine> &old, const FormulaLine &line)
{
    const BillProblems problems = validate(line);
    if (!problems.isEmpty())
        throw BillValidationError(problems);
    Transaction tx(m_db);
    requireWrite();
    lockFormula(formulaId);
    // Read after the lock, so the list reflects any change another workstation committed before
    // it.
    QList<FormulaLine> stored = lines(formulaId);
    if (!old) {
        stored.append(line);
    } else {
        // Matches on every field; with duplicate lines only the first equal one is replaced. No
        // match means the line changed or vanished since it was read.
        const qsizetype at = stored.indexOf(*old);
        if (at < 0)
            throw RuleError(kFormulaGone);
        stored[at] = line;
    }
    writeLines(formulaId, stored);
    tx.commit();
}

void FormulaService::removeLine(int formulaId, const FormulaLine &old)
{
    Transaction tx(m_db);
    requireWrite();
    lockFormula(formulaId);
    QList<FormulaLine> stored = lines(formulaId);
    const qsizetype at = stored.indexOf(old);
    if (at < 0)
        throw RuleError(kFormulaGone);
    // Same matching as saveLine: the first equal line is removed, then the rest is rewritten.
    stored.removeAt(at);
    writeLines(formulaId, stored);
    tx.commit();
}
