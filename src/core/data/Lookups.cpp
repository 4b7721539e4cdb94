/*
 * Builds pick lists from schema tables. Every table and column name is matched against Schema's
 * definitions and replaced by the schema's spelling before it is pasted into SQL, while filter
 * values go in as bound parameters.
 */
#include "Lookups.h"
#include "Database.h"
#include "Schema.h"

// The schema's own spelling of a column, or DbError when the table has no such column.
static QString schemaColumn(const TableDef &table, const QString &column)
{
    for (const ColumnDef &c : table.columns) {
        // Matched case-insensitively after trimming, so " qty " finds Qty.
        if (c.name.compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return c.name;
    }
    throw DbError(QStringLiteral("未知的数据列：") + table.name + QLatin1Char('.') + column);
}

QList<LookupItem> Lookups::comboItems(Database &db, const QString &table, const QString &textField,
                                      const QString &keyField, const QList<LookupFilter> &filters)
{
    const TableDef def = Schema::tableDef(table.trimmed());
    const QString text = schemaColumn(def, textField);
    const QString key = schemaColumn(def, keyField);
    QString sql = QStringLiteral("SELECT ") + text + QStringLiteral(", ") + key + QStringLiteral(" FROM ") + def.name
                  + QStringLiteral(" WHERE 2 > 1");
    QVariantList params;
    for (const LookupFilter &filter : filters) {
        const QString column = schemaColumn(def, filter.column);
        if (filter.values.isEmpty()) {
            // A filter with no values adds a false condition, so the list holds only the blank
            // entry.
            sql += QStringLiteral(" AND 1 > 2");
            continue;
        }
        QStringList marks;
        for (const QVariant &value : filter.values) {
            marks << QStringLiteral("?");
            params << value;
        }
        // Example: column Kind with values 1 and 2 adds " AND Kind IN (?,?)" and binds 1, 2.
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY ") + key;

    QList<LookupItem> items{{QStringLiteral("   "), QString::number(BlankKey)}};
    QSqlQuery q = db.exec(sql, params);
    while (q.next())
        items.append({textValue(q.value(0)), textValue(q.value(1))});
    return items;
}
