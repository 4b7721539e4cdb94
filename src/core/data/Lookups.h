#pragma once
#include <QList>
#include <QString>
#include <QVariant>

class Database;

// One entry of a pick list: the shown text and the row's key as text.
struct LookupItem
{
    QString text;
    QString key;
};

// Restricts a pick list to rows whose column holds one of the values (an empty list: no rows).
struct LookupFilter
{
    QString column;
    QVariantList values;
};

namespace Lookups {
// The key of the blank first entry of every pick list.
inline constexpr int BlankKey = -99;

// A pick list from a table: first the blank entry "   " with key "-99", then one entry per row
// (text from textField, key from keyField) in key order. Table and column names must exist in
// the schema (DbError otherwise), so no caller text reaches the statement; filter values are bound.
QList<LookupItem> comboItems(Database &db, const QString &table, const QString &textField,
                             const QString &keyField, const QList<LookupFilter> &filters = {});
}
