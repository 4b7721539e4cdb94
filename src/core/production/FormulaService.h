#pragma once
#include "documents/BillProblem.h"
#include "reports/BoundSql.h"
#include <QDate>
#include <optional>

class Database;
struct Session;

// A formula's header: the product it makes.
struct Formula
{
    int id = 0;
    QString name;
    int goodsId = 0;
    QDate addDate;
    QString remark;
};

// One material of a formula. Lines have no key of their own: a line is found by what it holds.
struct FormulaLine
{
    int goodsId = 0;
    std::optional<double> amount;     // per unit of the product
    double percentage = 0;
    bool isPrint = true;
    QString remark;
    bool operator==(const FormulaLine &other) const = default;
};

// The goods a formula or line names, as its editors show it.
struct FormulaGoods
{
    QString name, code, spec;
};

// Production formulas and their lines. One user may claim them (SysParam ProduceFormulaRight):
// then every other user may neither change them nor read the material names, specifications,
// models, quantities and percentages, which the statements given to them leave out. Every write
// needs the formula right and runs in one transaction.
class FormulaService
{
public:
    FormulaService(Database &db, const Session &session);

    // The claim holder's UserID; 0 when nobody claims the formulas.
    int claimHolder() const;
    bool claimedByOther() const;
    // Claims the formulas for the current user, or releases them. Refused under another's claim.
    void setClaim(bool claimed);

    // FormulaID, FormulaName, the product's GoodsName, GoodCode, Spec, Model, AddDate, Remark.
    BoundSql listSql() const;
    // The lines with GoodsName, GoodCode, Spec, Model, GoodsUnitName, Amount, Percentage, IsPrint,
    // Remark, GoodsID; under another's claim only GoodCode, GoodsUnitName, IsPrint and Remark.
    BoundSql linesSql(int formulaId) const;
    // The lines as stored, in the order the list shows them.
    QList<FormulaLine> lines(int formulaId) const;

    // Name, code and specification of a goods (empty when it is gone).
    FormulaGoods goodsOf(int goodsId) const;

    Formula newFormula(const QDate &today) const;
    Formula load(int id) const;
    static BillProblems validate(const Formula &formula);
    static BillProblems validate(const FormulaLine &line);
    // Stores the header; returns its key.
    int save(const Formula &formula);
    // Deletes the formula together with its lines.
    void remove(int id);
    // Adds a line (old empty) or replaces the first line equal to old.
    void saveLine(int formulaId, const std::optional<FormulaLine> &old, const FormulaLine &line);
    void removeLine(int formulaId, const FormulaLine &old);

private:
    void requireWrite() const;
    // Locks the formula's row for the transaction; throws RuleError when it is gone.
    void lockFormula(int id) const;
    void writeLines(int formulaId, const QList<FormulaLine> &lines) const;
    Database &m_db;
    const Session &m_session;
};
