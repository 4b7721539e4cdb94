#pragma once
#include <QString>

// The width of a text column of the schema in characters; 0 for other columns and unknown names.
int textColumnWidth(const QString &table, const QString &column);
// Throws RuleError "<label>最多只能有 N 个字，请修改!" when the value does not fit the column.
void checkTextWidth(const QString &value, const QString &table, const QString &column, const QString &label);
