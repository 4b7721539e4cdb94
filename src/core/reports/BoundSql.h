#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// A statement or a condition together with the values bound to its '?' placeholders, in order.
struct BoundSql
{
    QString sql;
    QVariantList params;

    bool isEmpty() const { return sql.isEmpty(); }
    // Appends a fragment and its values.
    BoundSql &append(const QString &text, const QVariantList &values = {})
    {
        sql += text;
        params += values;
        return *this;
    }
    BoundSql &append(const BoundSql &other) { return append(other.sql, other.params); }
};

// "?,?,?" for the ids, with the ids appended to params. An empty list gives a single id 0,
// which matches no row, so "IN (...)" stays valid.
inline QString placeholderList(const QList<int> &ids, QVariantList &params)
{
    if (ids.isEmpty()) {
        params << 0;
        return QStringLiteral("?");
    }
    QString text;
    text.reserve(ids.size() * 2);
    for (int id : ids) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QLatin1Char('?');
        params << id;
    }
    return text;
}
