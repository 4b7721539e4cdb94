#include "TextWidths.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include <QHash>

// Widths of every column by lower-case table and column name, read from the table list once:
// imports ask for them for every cell, and parsing a table's definition each time dominated them.
static const QHash<QString, QHash<QString, int>> &columnWidths()
{
    static const QHash<QString, QHash<QString, int>> widths = [] {
        QHash<QString, QHash<QString, int>> all;
        for (const TableDef &table : Schema::tableDefs()) {
            QHash<QString, int> &columns = all[table.name.toLower()];
            for (const ColumnDef &c : table.columns)
                columns.insert(c.name.toLower(), c.type == SqlDialect::ColumnType::Text ? c.width : 0);
        }
        return all;
    }();
    return widths;
}

int textColumnWidth(const QString &table, const QString &column)
{
    const auto it = columnWidths().constFind(table.toLower());
    if (it == columnWidths().cend()) {
        Schema::tableDef(table);   // throws for an unknown table
        return 0;
    }
    return it->value(column.toLower(), 0);
}

void checkTextWidth(const QString &value, const QString &table, const QString &column, const QString &label)
{
    const int width = textColumnWidth(table, column);
    if (width > 0 && value.toUcs4().size() > width)
        throw RuleError(QStringLiteral("%1最多只能有 %2 个字，请修改!").arg(label).arg(width));
}
