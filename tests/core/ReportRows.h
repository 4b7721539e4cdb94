#pragma once
#include "data/Database.h"
#include "reports/BoundSql.h"
#include <QSqlQuery>
#include <QStringList>

// A report statement's rows in its order, one text per row: the fields asked for, joined by
// spaces; texts as they are, numbers in their shortest form, NULL as "-".
inline QStringList reportRows(Database &db, const BoundSql &sql, const QStringList &fields)
{
    QSqlQuery q = db.exec(sql.sql, sql.params);
    QStringList out;
    while (q.next()) {
        QStringList parts;
        for (const QString &f : fields) {
            const QVariant value = q.value(f);
            parts << (value.isNull() ? QStringLiteral("-")
                      : value.typeId() == QMetaType::QString ? value.toString()
                                                              : QString::number(value.toDouble()));
        }
        out << parts.join(QLatin1Char(' '));
    }
    return out;
}
