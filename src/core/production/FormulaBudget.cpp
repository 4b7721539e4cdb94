/*
 * Builds the material budget statement for one formula: each line's need is the planned quantity
 * times the line's amount, compared with the goods' total stock summed over every GoodsStock row.
 * Columns that reveal the material are appended only when FormulaService reports no other user's
 * claim. Each appended piece carries its bound values in the order its '?' marks appear, so a
 * skipped piece drops its values with it.
 */
#include "FormulaBudget.h"
#include "FormulaService.h"
#include <QStringList>

namespace {
// Below this a remainder counts as none: sums of stored quantities carry binary noise.
constexpr double kNoise = 1e-7;
}

QStringList FormulaBudget::protectedFields()
{
    // These are exactly the six aliases that sql() omits under another user's claim, so the two
    // lists must be changed together.
    return {QStringLiteral("SourceGoodsName"), QStringLiteral("SourceGoodsSpec"), QStringLiteral("SourceGoodsModal"),
            QStringLiteral("SourcePercent"), QStringLiteral("SourceAmount"), QStringLiteral("SourceRetainAmount")};
}

BoundSql FormulaBudget::sql(const FormulaService &service, int formulaId, double quantity)
{
    const QString need = QStringLiteral("CAST(? AS DOUBLE PRECISION) * COALESCE(D.Amount, 0)");
    const QString stock = QStringLiteral("COALESCE(S.Amount, 0)");
    const bool hidden = service.claimedByOther();
    BoundSql s;
    s.append(QStringLiteral("SELECT P.GoodsName, P.GoodCode AS GoodsCode, CAST(? AS DOUBLE PRECISION) AS ProduceAmount, "), {quantity});
    if (!hidden)
        s.append(QStringLiteral("M.GoodsName AS SourceGoodsName, "));
    s.append(QStringLiteral("M.GoodCode AS SourceGoodCode, "));
    if (!hidden)
        s.append(QStringLiteral("M.Spec AS SourceGoodsSpec, M.Model AS SourceGoodsModal, "));
    // Example: quantity 3, line amount 2 and stock 7 give 7 − 6 = 1 > kNoise, so 是; stock 6 gives
    // 0, so 否. The values bind as the quantity inside need, then kNoise.
    s.append(QStringLiteral("CASE WHEN %1 - %2 > CAST(? AS DOUBLE PRECISION) THEN '是' ELSE '否' END AS IsProduce, ").arg(stock, need),
             {quantity, kNoise});
    if (!hidden)
        s.append(QStringLiteral("D.Percentage AS SourcePercent, %1 AS SourceAmount, ").arg(need), {quantity});
    s.append(QStringLiteral("%1 AS StockAmount").arg(stock));
    if (!hidden)
        s.append(QStringLiteral(", %1 - %2 AS SourceRetainAmount").arg(stock, need), {quantity});
    s.append(QStringLiteral(" FROM ProduceFormulaDetail D JOIN ProduceFormula F ON F.FormulaID = D.FormulaID "
                            "LEFT JOIN GoodsInfo P ON P.GoodsID = F.GoodsID LEFT JOIN GoodsInfo M ON M.GoodsID = D.GoodsID "
                            "LEFT JOIN (SELECT GoodsID, SUM(Amount) AS Amount FROM GoodsStock WHERE Amount <> 0 GROUP BY GoodsID) S "
                            "ON S.GoodsID = D.GoodsID WHERE D.FormulaID = ?"),
             {formulaId});
    return s;
}
