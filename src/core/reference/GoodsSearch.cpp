/*
 * Turns the search dialog's criteria into a bound SQL condition over alias G. One static band
 * table feeds both the dropdown texts and the UnitPrice bounds, so index i of priceBands() picks
 * row i of bands(). condition() collects clauses in a BoundSql, each starting with " AND ". At the
 * end it drops the first AND and wraps the whole text in parentheses.
 */
#include "GoodsSearch.h"
#include "GoodsTypes.h"
#include "data/Database.h"
#include "data/Lookups.h"

namespace {
// One price band: its label and the half-open price range [from, to).
struct Band
{
    const char *text;
    double from;    // < 0: no lower bound
    double to;      // < 0: no upper bound
};

const QList<Band> &bands()
{
    // Row 0 is the blank entry that filters nothing. Keep this order, because the criteria store
    // only the index.
    static const QList<Band> list{
        {"", -1, -1},
        {"1000以下", -1, 1000},
        {"1000－5000", 1000, 5000},
        {"5000－10000", 5000, 10000},
        {"10000－50000", 10000, 50000},
        {"50000－100000", 50000, 100000},
        {"100000－200000", 100000, 200000},
        {"200000－500000", 200000, 500000},
        {"500000－1000000", 500000, 1000000},
        {"1000000－100000000", 1000000, 100000000},
        {"10000000以上", 100000000, -1},
    };
    return list;
}

// An empty text adds nothing. Lowering both the column and the text makes the match
// case-insensitive, and the escape clause keeps % and _ in the text literal.
void appendContains(BoundSql &stmt, const QString &column, const QString &text)
{
    if (text.isEmpty())
        return;
    stmt.append(QStringLiteral(" AND LOWER(%1) LIKE ?").arg(column) + Database::likeEscape(),
                {Database::likeContains(text.toLower())});
}
}

bool GoodsSearchCriteria::isEmpty() const
{
    // A type id of 0 or less counts as no type. Custom text counts only when it is not blank after
    // trimming, which matches what condition() tests.
    return (goodsTypeId <= 0) && goodsName.isEmpty() && goodCode.isEmpty() && spec.isEmpty() && model.isEmpty()
        && producingArea.isEmpty() && color.isEmpty() && priceBand <= 0 && customText.trimmed().isEmpty();
}

namespace GoodsSearch {

const QStringList &priceBands()
{
    static const QStringList texts = [] {
        QStringList list;
        for (const Band &b : bands())
            list << QString::fromUtf8(b.text);
        return list;
    }();
    return texts;
}

const QStringList &colorChoices()
{
    static const QStringList colors{QStringLiteral("绿"), QStringLiteral("白"), QStringLiteral("黄"),
                                    QStringLiteral("紫"), QStringLiteral("多色"), QStringLiteral("其他")};
    return colors;
}

BoundSql condition(Database &db, const GoodsSearchCriteria &criteria)
{
    BoundSql stmt;
    if (criteria.goodsTypeId > 0 && criteria.goodsTypeId != Lookups::BlankKey) {
        QVariantList params;
        // The chosen type expands to itself and all its descendants. placeholderList fills params
        // with one value per id and gives the text that goes inside IN (…).
        const QString ids = placeholderList(GoodsTypes(db).subtree(criteria.goodsTypeId), params);
        stmt.append(QStringLiteral(" AND G.GoodsTypeID IN (%1)").arg(ids), params);
    }
    appendContains(stmt, QStringLiteral("G.GoodsName"), criteria.goodsName);
    appendContains(stmt, QStringLiteral("G.GoodCode"), criteria.goodCode);
    appendContains(stmt, QStringLiteral("G.Spec"), criteria.spec);
    appendContains(stmt, QStringLiteral("G.Model"), criteria.model);
    appendContains(stmt, QStringLiteral("G.ProducingArea"), criteria.producingArea);
    appendContains(stmt, QStringLiteral("G.Color"), criteria.color);
    // An out-of-range index is ignored. Example: band 2 gives UnitPrice >= 1000 AND UnitPrice <
    // 5000, so a price of exactly 5000 falls into band 3.
    if (criteria.priceBand > 0 && criteria.priceBand < bands().size()) {
        const Band &band = bands().at(criteria.priceBand);
        if (band.from >= 0)
            stmt.append(QStringLiteral(" AND G.UnitPrice >= ?"), {band.from});
        if (band.to >= 0)
            stmt.append(QStringLiteral(" AND G.UnitPrice < ?"), {band.to});
    }
    const QString custom = criteria.customText.trimmed();
    if (!custom.isEmpty()) {
        QStringList terms;
        QVariantList params;
        // The same pattern is bound ten times, once per custom field. The terms are joined with
        // OR, so a match in any one field is enough.
        for (int i = 1; i <= 10; ++i) {
            terms << QStringLiteral("LOWER(G.CustomField%1) LIKE ?").arg(i) + Database::likeEscape();
            params << Database::likeContains(custom.toLower());
        }
        stmt.append(QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")"), params);
    }
    // The list adds its own " AND "; drop the leading one.
    if (stmt.sql.startsWith(QLatin1String(" AND ")))
        stmt.sql = QStringLiteral("(") + stmt.sql.mid(5) + QStringLiteral(")");
    return stmt;
}
}
