#include "TextWidths.h"
#include "data/DbError.h"
#include "data/Schema.h"

int textColumnWidth(const QString &table, const QString &column)
{
    for (const ColumnDef &c : Schema::tableDef(table).columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.type == SqlDialect::ColumnType::Text ? c.width : 0;
    }
    return 0;
}

void checkTextWidth(const QString &value, const QString &table, const QString &column, const QString &label)
{
    const int width = textColumnWidth(table, column);
    if (width > 0 && value.toUcs4().size() > width)
        throw RuleError(QStringLiteral("%1最多只能有 %2 个字，请修改!").arg(label).arg(width));
}
