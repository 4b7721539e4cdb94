#pragma once
#include "Database.h"
#include <QHash>

// Finds a record by name once per import, creating it when missing (units, goods types,
// storages). Statements: findSql takes the name and returns the key; insertSql takes the name
// as many times as it has placeholders before extraValues (nameTimes).
class ImportNameCache
{
public:
    ImportNameCache(Database &db, QString findSql, QString insertSql, QString key, QVariantList extraValues = {}, int nameTimes = 1)
        : m_db(db), m_find(std::move(findSql)), m_insert(std::move(insertSql)), m_key(std::move(key)),
          m_extra(std::move(extraValues)), m_nameTimes(nameTimes) {}

    int idOf(const QString &name, int &added)
    {
        if (const auto it = m_ids.constFind(name); it != m_ids.cend())
            return *it;
        QVariant id = m_db.scalar(m_find, {name});
        if (!id.isValid()) {
            QVariantList values;
            for (int i = 0; i < m_nameTimes; ++i)
                values << name;
            id = m_db.insertReturningId(m_insert, m_key, values + m_extra);
            ++added;
        }
        m_ids.insert(name, intValue(id));
        return intValue(id);
    }
    bool contains(const QString &name) const { return m_ids.contains(name); }

private:
    Database &m_db;
    QString m_find, m_insert, m_key;
    QVariantList m_extra;
    int m_nameTimes;
    QHash<QString, int> m_ids;
};
