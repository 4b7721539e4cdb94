#pragma once
#include "data/Database.h"
#include <QDateTime>

// A table shaped like a stock list for grid, model and export tests. Row i = 1..count has
// GoodsName "商品<i>", StorageName "B", "C", "A" for i % 3 = 1, 2, 0 (NULL for row 3 when withNull),
// Amount = i, UnitPrice = i / 4, AddDate = gridProbeDate().
inline QDateTime gridProbeDate()
{
    return QDateTime(QDate(2024, 3, 15), QTime(8, 30));
}

inline void createGridProbe(Database &db, int count, bool withNull = false)
{
    db.execRaw(QStringLiteral("CREATE TABLE GridProbe (ID INTEGER PRIMARY KEY, GoodsName VARCHAR(50), "
                              "StorageName VARCHAR(20), Amount DOUBLE PRECISION, UnitPrice DOUBLE PRECISION, "
                              "AddDate TIMESTAMP)"));
    db.exec(QStringLiteral(
                "INSERT INTO GridProbe (ID, GoodsName, StorageName, Amount, UnitPrice) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "SELECT i, '商品' || CAST(i AS VARCHAR(10)), "
                "CASE WHEN i = 3 AND ? = 1 THEN NULL WHEN i % 3 = 1 THEN 'B' WHEN i % 3 = 2 THEN 'C' ELSE 'A' END, "
                "i, i / 4.0 FROM n"),
            {count, withNull ? 1 : 0});
    db.exec(QStringLiteral("UPDATE GridProbe SET AddDate = ?"), {Database::dateTimeParam(gridProbeDate())});
}

inline QString gridProbeSelect()
{
    return QStringLiteral("SELECT ID, GoodsName, StorageName, Amount, UnitPrice, AddDate FROM GridProbe");
}
