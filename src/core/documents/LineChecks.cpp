/*
 * Checks the quantity, unit price and line money of each bill line and appends a BillProblem for
 * each rule a line breaks. Every line is checked and nothing stops early, so problems come in line
 * order and figure order.
 */
#include "LineChecks.h"
#include "data/NumberEntry.h"

bool lineAmountFits(const BillLine &line, int amountDecimals)
{
    // Example with 12 second units per base unit: one second unit is stored as 0.08333333. That
    // amount fails 2 decimals, but it fits 8, and 0.08333333 × 12 = 0.99999996 fits 2 within the
    // tolerance, so it passes.
    if (fitsDecimals(line.amount, amountDecimals))
        return true;
    // Typed in the second unit: a whole count there, kept to the engine's decimals here.
    return line.subUnitRate > 0 && fitsDecimals(line.amount, NumberLimits::kEngineDecimals)
           && fitsDecimals(line.amount * line.subUnitRate, amountDecimals);
}

void checkLineFigures(BillProblems &problems, const QList<BillLine> &lines, int amountDecimals, int priceDecimals)
{
    for (int i = 0; i < lines.size(); ++i) {
        const BillLine &line = lines.at(i);
        if (line.goodsId == 0)
            problems.append({QStringLiteral("GoodsName"), QStringLiteral("第%1行没有选择商品,请选择!").arg(i + 1), i});
        bool figures = true;
        // !(amount > 0) also rejects NaN.
        if (!(line.amount > 0) || !lineAmountFits(line, amountDecimals)) {
            problems.append({QStringLiteral("Amount"), QStringLiteral("第%1行的数量必须大于0,最多%2位小数!").arg(i + 1).arg(amountDecimals), i});
            figures = false;
        } else {
            // figures holds the result of the most recent amount or price check. The "&& figures"
            // after the price check keeps an earlier amount failure.
            figures = checkLineNumber(problems, i, QStringLiteral("Amount"), QStringLiteral("数量"), line.amount, NumberRule::quantity(-1));
        }
        if (line.unitPrice < 0 || !fitsDecimals(line.unitPrice, priceDecimals)) {
            problems.append({QStringLiteral("UnitPrice"), QStringLiteral("第%1行的单价不能小于0,最多%2位小数!").arg(i + 1).arg(priceDecimals), i});
            figures = false;
        } else {
            figures = checkLineNumber(problems, i, QStringLiteral("UnitPrice"), QStringLiteral("单价"), line.unitPrice, NumberRule::price(-1))
                      && figures;
        }
        // The money check runs only when both figures passed, so one bad figure does not also
        // raise a money message. That message is filed under the Amount field.
        if (figures)
            checkLineNumber(problems, i, QStringLiteral("Amount"), QStringLiteral("金额"), line.amount * line.unitPrice, NumberRule::money(-1));
    }
}

bool checkLineNumber(BillProblems &problems, int line, const QString &field, const QString &caption, double value,
                     const NumberRule &rule)
{
    const QString problem = numberProblem(value, rule);
    if (problem.isEmpty())
        return true;
    // line is the 0-based index. The message shows it 1-based.
    problems.append({field, QStringLiteral("第%1行的%2%3").arg(line + 1).arg(caption, problem), line});
    return false;
}
