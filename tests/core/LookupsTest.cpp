/*
 * Tests Lookups::comboItems, which builds the entries of a combo box from a table's text and key
 * columns. The list always opens with a blank entry, and the stored rows follow it. The table,
 * text, key and filter column names must be the schema's own, or the call throws DbError. Filter
 * values only restrict which rows are listed.
 */
#include "TestDatabase.h"
#include "data/Lookups.h"

class LookupsTest : public DbTest
{
protected:
    // Returns the StorageID that the database generated for the new row.
    int addStorage(const QString &name)
    {
        return int(db().insertReturningId(QStringLiteral("INSERT INTO StorageInfo (StorageName) VALUES (?)"),
                                          QStringLiteral("StorageID"), {name}));
    }
    // Drops the keys and keeps the order, so a comparison looks only at the displayed text.
    static QStringList texts(const QList<LookupItem> &items)
    {
        QStringList result;
        for (const LookupItem &i : items)
            result << i.text;
        return result;
    }
};

TEST_F(LookupsTest, BlankEntryFirstThenRowsWithTheirKeys)
{
    // An empty table still yields the one blank entry, whose text is three spaces.
    EXPECT_EQ(texts(Lookups::comboItems(db(), QStringLiteral("StorageInfo"), QStringLiteral("StorageName"), QStringLiteral("StorageID"))),
              QStringList{QStringLiteral("   ")});
    const int a = addStorage(QStringLiteral("甲库"));
    // The name holds SQL text, and it must come back unchanged as a plain value.
    const int b = addStorage(QStringLiteral("乙库'; DROP TABLE StorageInfo; --"));
    // Lower-case table and column names still resolve to StorageInfo and StorageName.
    const QList<LookupItem> items = Lookups::comboItems(db(), QStringLiteral("storageinfo"), QStringLiteral("storagename"),
                                                        QStringLiteral("StorageID"));
    ASSERT_EQ(items.size(), 3);
    // The blank entry is keyed -99, and each row is keyed by its StorageID as text.
    EXPECT_EQ(items[0].key, QStringLiteral("-99"));
    EXPECT_EQ(items[1].key, QString::number(a));
    EXPECT_EQ(items[2].key, QString::number(b));
    EXPECT_EQ(items[2].text, QStringLiteral("乙库'; DROP TABLE StorageInfo; --"));
}

TEST_F(LookupsTest, FiltersBindTheirValues)
{
    const int a = addStorage(QStringLiteral("甲库"));
    addStorage(QStringLiteral("乙库"));
    const int c = addStorage(QStringLiteral("丙库"));
    const auto list = [&](const QList<LookupFilter> &filters) {
        return texts(Lookups::comboItems(db(), QStringLiteral("StorageInfo"), QStringLiteral("StorageName"),
                                         QStringLiteral("StorageID"), filters));
    };
    // The values of one filter are alternatives; 0 matches no storage, so only a and c follow the
    // blank entry.
    EXPECT_EQ(list({{QStringLiteral("StorageID"), {0, a, c}}}),
              (QStringList{QStringLiteral("   "), QStringLiteral("甲库"), QStringLiteral("丙库")}));
    // Both filters must hold: a or c, and the name 丙库, which leaves 丙库 alone.
    EXPECT_EQ(list({{QStringLiteral("StorageID"), {a, c}}, {QStringLiteral("StorageName"), {QStringLiteral("丙库")}}}),
              (QStringList{QStringLiteral("   "), QStringLiteral("丙库")}));
    // An empty value list matches no row at all rather than every row.
    EXPECT_EQ(list({{QStringLiteral("StorageID"), {}}}), QStringList{QStringLiteral("   ")});
}

TEST_F(LookupsTest, NamesOutsideTheSchemaAreRefused)
{
    const QString t = QStringLiteral("StorageInfo"), text = QStringLiteral("StorageName"), key = QStringLiteral("StorageID");
    // Each name position is checked in turn, and any text that is not a plain schema name throws.
    EXPECT_THROW(Lookups::comboItems(db(), QStringLiteral("StorageInfo; DELETE FROM UserInfo"), text, key), DbError);
    EXPECT_THROW(Lookups::comboItems(db(), t, QStringLiteral("StorageName || 'x'"), key), DbError);
    EXPECT_THROW(Lookups::comboItems(db(), t, text, QStringLiteral("NoSuchColumn")), DbError);
    EXPECT_THROW(Lookups::comboItems(db(), t, text, key, {{QStringLiteral("1=1 OR StorageID"), {1}}}), DbError);
}
