/*
 * Finds and checks the counterpart of a bill within a scope: departments from DeptInfo, or
 * partners from CustomerInfo limited to the scope's CustomerKind values. One query builder serves
 * both lookups, by trimmed name for named() and by key for exists(). check() uses exists() to put
 * a 请选择 problem at the front of a bill's problem list.
 */
#include "BillCounterpart.h"
#include "data/Database.h"
#include "data/TextHelpers.h"
#include "reports/BoundSql.h"

namespace {

// The scope's rows with the key, or (byName) the name trimmed, equal to value.
QSqlQuery select(Database &db, const CounterpartScope &scope, bool byName, const QVariant &value)
{
    // Only the column name is put into the SQL text; the value itself is always bound as a
    // parameter.
    if (scope.departments) {
        return db.exec(QStringLiteral("SELECT DeptID, DeptName, DeptCode FROM DeptInfo WHERE %1 = ? ORDER BY DeptID")
                           .arg(byName ? QStringLiteral("TRIM(DeptName)") : QStringLiteral("DeptID")),
                       {value});
    }
    // value goes first in params because the first ? of the query is its own; the IN list for the
    // partner kinds follows it.
    QVariantList params{value};
    const QString kinds = placeholderList(scope.partnerKinds, params);
    return db.exec(QStringLiteral("SELECT CustomerID, CustomerName, ContactMan, ContactPhone, MobilePhone, Address FROM CustomerInfo "
                                  "WHERE %1 = ? AND CustomerKind IN (%2) ORDER BY CustomerID")
                       .arg(byName ? QStringLiteral("TRIM(CustomerName)") : QStringLiteral("CustomerID"), kinds),
                   params);
}

}

QList<CounterpartMatch> BillCounterpart::named(Database &db, const CounterpartScope &scope, const QString &name)
{
    QList<CounterpartMatch> matches;
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return matches;
    // Stored names may carry blanks of their own: compare trimmed on both sides.
    QSqlQuery q = select(db, scope, true, wanted);
    while (q.next()) {
        QStringList details;
        // Columns from index 2 on are the details, DeptCode for a department or contact, phones
        // and address for a partner; blanks are skipped, so contact 王, an empty phone, mobile 139
        // and address A give "王  139  A".
        for (int column = 2; column < q.record().count(); ++column) {
            const QString text = textValue(q.value(column)).trimmed();
            if (!text.isEmpty())
                details << text;
        }
        matches.append({q.value(0).toInt(), textValue(q.value(1)).trimmed(), details.join(QStringLiteral("  "))});
    }
    return matches;
}

bool BillCounterpart::exists(Database &db, const CounterpartScope &scope, int id)
{
    // A key of 0 or below means nothing was chosen and is answered without a query.
    return id > 0 && select(db, scope, false, id).next();
}

QString BillCounterpart::missingQuestion(const CounterpartScope &scope, const QString &name)
{
    return scope.label + QStringLiteral("“") + name.trimmed() + QStringLiteral("”不存在，是否新建?");
}

QString BillCounterpart::chooseMessage(const CounterpartScope &scope)
{
    return QStringLiteral("请选择") + scope.label;
}

void BillCounterpart::check(Database &db, const CounterpartScope &scope, int id, const QString &field, BillProblems &problems)
{
    // A problem already listed for the field wins, so the field never gets two messages; a new one
    // goes in front.
    const bool listed = std::any_of(problems.cbegin(), problems.cend(), [&field](const BillProblem &p) { return p.field == field; });
    if (listed || exists(db, scope, id))
        return;
    problems.prepend({field, chooseMessage(scope)});
}
