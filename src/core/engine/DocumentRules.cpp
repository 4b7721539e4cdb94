/*
 * Runs two checks before a document is written: lockDocument selects the header key with the
 * dialect's forUpdate suffix and reports whether the row exists. requireKnownKind checks that a
 * stock-in or stock-out bill's kind is in its kind table and has an OperType row at base + kind.
 */
#include "DocumentRules.h"
#include "LedgerSql.h"
#include "data/Database.h"

namespace DocumentRules {

bool lockDocument(Database &db, StockDocKind kind, int id)
{
    // The header table and key come from LedgerSql::tablesOf, the same tables the ledger writer
    // reads.
    const LedgerSql::DocTables t = LedgerSql::tablesOf(kind);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(QLatin1String(t.key), QLatin1String(t.header))
                              + db.dialect().forUpdate(),
                          {id});
    return q.next();
}

void requireKnownKind(Database &db, StockDocKind kind, int id)
{
    struct KindTable { const char *bill; const char *key; const char *kinds; const char *kindKey; int base; const char *what; };
    KindTable k;
    if (kind == StockDocKind::StockIn)
        k = {"StockBill", "StockBillID", "StockType", "StockTypeID", OperTypes::StockInBase, "入库"};
    else if (kind == StockDocKind::StockOut)
        k = {"ShipmentBill", "ShipmentBillID", "ShipmentType", "ShipmentTypeID", OperTypes::StockOutBase, "出库"};
    else
        return;
    // LEFT JOINs keep the bill's row when the kind row or the OperType row is missing, so each
    // shows up as a NULL column. A missing bill returns no row and passes. For stock-in kind 3,
    // the OperType looked up is StockInBase + 3.
    QSqlQuery q = db.exec(QStringLiteral("SELECT A.%4, K.%4, O.OperTypeID FROM %1 A LEFT JOIN %3 K ON K.%4 = A.%4 "
                                         "LEFT JOIN OperType O ON O.OperTypeID = A.%4 + ? WHERE A.%2 = ?")
                              .arg(QLatin1String(k.bill), QLatin1String(k.key), QLatin1String(k.kinds), QLatin1String(k.kindKey)),
                          {k.base, id});
    if (!q.next())
        return;
    const QString what = QString::fromUtf8(k.what);
    if (q.value(0).isNull())
        throw RuleError(QStringLiteral("%1单 %2 没有%1类型，不能记账。").arg(what).arg(id));
    // The kind must also keep the ledger type inside the range the bill kind owns (10-19, 20-29).
    const int value = q.value(0).toInt();
    // Kinds 0 and 10 and up are refused, even if they are in the kind table.
    if (q.value(1).isNull() || value < 1 || value > 9) {
        throw RuleError(QStringLiteral("%1单 %2 的%1类型 %3 不在%1类型表中，不能记账。")
                            .arg(what).arg(id).arg(q.value(0).toString()));
    }
    // A kind added to the kind table without its operation type would post rows that move nothing.
    if (q.value(2).isNull())
        throw RuleError(QStringLiteral("%1单 %2 的%1类型 %3 没有对应的库存操作类型，不能记账。").arg(what).arg(id).arg(value));
}

}
