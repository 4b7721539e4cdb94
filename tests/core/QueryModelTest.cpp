#include "GridProbeTable.h"
#include "TestDatabase.h"
#include "data/QueryModel.h"
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class QueryModelTest : public DbTest
{
protected:
    void open(QueryModel &model, int rows, bool withNull = false)
    {
        createGridProbe(db(), rows, withNull);
        model.setChunkSize(100);
        model.setQuery(gridProbeSelect());
    }
};

// Lets the event loop run until the count and sums read apart have arrived (or 30 s went by).
void waitForTotals(QueryModel &model)
{
    if (!model.totalsPending())
        return;
    QEventLoop loop;
    QObject::connect(&model, &QueryModel::totalsReady, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST_F(QueryModelTest, FetchesInChunksWhileSumsAndCountsCoverAllRows)
{
    QueryModel model(db());
    open(model, 1000);
    // PostgreSQL: every row is addressable at once and read by windows where asked for.
    EXPECT_EQ(model.isWindowed(), TestDatabase::isPostgres());
    EXPECT_EQ(model.rowCount(), model.isWindowed() ? 1000 : 100);
    EXPECT_EQ(model.canFetchMore(), !model.isWindowed());
    EXPECT_EQ(model.fetchedRowCount(), 100);
    EXPECT_EQ(model.totalRowCount(), 1000);
    const QVariantList sums = model.sums({QStringLiteral("amount"), QStringLiteral("UnitPrice")});
    EXPECT_DOUBLE_EQ(sums.value(0).toDouble(), 500500.0);
    EXPECT_DOUBLE_EQ(sums.value(1).toDouble(), 500500.0 / 4);

    // Other statements on the same connection between chunks must not cut the result short.
    model.fetchMore();
    db().scalar(QStringLiteral("SELECT COUNT(*) FROM GridProbe"));
    model.fetchAll();
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(model.value(999, QStringLiteral("ID")).toInt(), 1000);
    EXPECT_EQ(model.value(999, QueryModel::kRowNumberField).toInt(), 1000);
}

TEST_F(QueryModelTest, RollbackOnTheConnectionDoesNotLoseRows)
{
    QueryModel model(db());
    open(model, 450);
    {
        Transaction transaction(db());
        db().exec(QStringLiteral("DELETE FROM GridProbe WHERE ID > 400"));
    }    // rolled back: the deleted rows are back
    model.fetchAll();
    ASSERT_EQ(model.rowCount(), 450);
    for (int row = 0; row < 450; ++row)
        ASSERT_EQ(model.value(row, QStringLiteral("ID")).toInt(), row + 1);
}

TEST_F(QueryModelTest, SortsInTheDatabaseBeforeFetching)
{
    QueryModel model(db());
    open(model, 1000, true);
    const int amount = model.columnOf(QStringLiteral("Amount"));
    model.sort(amount, Qt::DescendingOrder);
    EXPECT_EQ(model.fetchedRowCount(), 100);
    EXPECT_EQ(model.value(0, amount).toInt(), 1000);    // the largest of all rows, not of a chunk
    EXPECT_EQ(model.value(0, QueryModel::kRowNumberField).toInt(), 1);

    // NULLs first when ascending, on both engines.
    model.setSort(QStringLiteral("storagename"), Qt::AscendingOrder);
    EXPECT_TRUE(model.value(0, QStringLiteral("StorageName")).isNull());
    EXPECT_EQ(model.value(1, QStringLiteral("StorageName")).toString(), QStringLiteral("A"));

    // The row number is not a result column.
    EXPECT_FALSE(model.isSortable(0));
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(model.sortField().toLower(), QStringLiteral("storagename"));

    // A new statement keeps the sort while it has the column, and drops it otherwise.
    model.setQuery(QStringLiteral("SELECT ID, StorageName FROM GridProbe WHERE ID <= ?"), {10});
    EXPECT_EQ(model.sortField().toLower(), QStringLiteral("storagename"));
    EXPECT_TRUE(model.value(0, QStringLiteral("StorageName")).isNull());
    model.setQuery(QStringLiteral("SELECT ID FROM GridProbe WHERE ID <= ?"), {10});
    EXPECT_TRUE(model.sortField().isEmpty());
    EXPECT_EQ(model.rowCount(), 10);
}

TEST_F(QueryModelTest, ColumnsCaptionsFormatsAndDates)
{
    QueryModel model(db());
    model.setCaptions({{QStringLiteral("GoodsName"), QStringLiteral("商品名称")}});
    model.setHiddenFields({QStringLiteral("id")});
    model.setDecimals(DecimalSettings{1, 3, 2});
    open(model, 10);

    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.fieldName(0), QueryModel::kRowNumberField);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    const int name = model.columnOf(QStringLiteral("GOODSNAME"));
    EXPECT_EQ(model.headerData(name, Qt::Horizontal).toString(), QStringLiteral("商品名称"));
    EXPECT_TRUE(model.isColumnHidden(model.columnOf(QStringLiteral("ID"))));
    EXPECT_EQ(model.columnOf(QStringLiteral("missing")), -1);

    const int price = model.columnOf(QStringLiteral("UnitPrice"));
    const int amount = model.columnOf(QStringLiteral("Amount"));
    EXPECT_EQ(model.data(model.index(9, price)).toString(), QStringLiteral("2.500"));
    EXPECT_EQ(model.data(model.index(9, amount)).toString(), QStringLiteral("10.0"));
    EXPECT_EQ(model.data(model.index(9, 0)).toString(), QStringLiteral("10"));

    // The same date value on both engines (text on SQLite, timestamp on PostgreSQL).
    const QVariant added = model.value(0, QStringLiteral("AddDate"));
    EXPECT_EQ(added.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(added.toDateTime(), gridProbeDate());
    EXPECT_EQ(model.data(model.index(0, model.columnOf(QStringLiteral("AddDate")))).toString(),
              QStringLiteral("2024-03-15 08:30:00"));

    model.setRowNumberColumn(false);
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.columnOf(QStringLiteral("ID")), 0);
}

TEST_F(QueryModelTest, GroupsWithCountsSumsAndRows)
{
    QueryModel model(db());
    open(model, 9, true);
    const QList<QueryModel::Group> groups = model.groups(QStringLiteral("StorageName"), {QStringLiteral("Amount")});
    ASSERT_EQ(groups.size(), 4);
    EXPECT_TRUE(groups.at(0).key.isNull());    // row 3
    EXPECT_EQ(groups.at(0).count, 1);
    EXPECT_EQ(groups.at(1).key.toString(), QStringLiteral("A"));    // rows 6, 9
    EXPECT_EQ(groups.at(1).count, 2);
    EXPECT_DOUBLE_EQ(groups.at(1).sums.value(0).toDouble(), 15.0);
    EXPECT_DOUBLE_EQ(groups.at(2).sums.value(0).toDouble(), 1.0 + 4 + 7);

    auto rows = model.openGroupRows(QStringLiteral("StorageName"), groups.at(1).key);
    QList<int> ids;
    while (rows->next())
        ids << rows->value(rows->fieldIndex(QStringLiteral("ID"))).toInt();
    EXPECT_EQ(ids, (QList<int>{6, 9}));
    auto nullRows = model.openGroupRows(QStringLiteral("StorageName"), groups.at(0).key);
    ASSERT_TRUE(nullRows->next());
    EXPECT_EQ(nullRows->value(0).toInt(), 3);
    EXPECT_FALSE(nullRows->next());

    auto all = model.openRows();
    EXPECT_EQ(all->rowCountHint(), 9);
    int count = 0;
    while (all->next())
        ++count;
    EXPECT_EQ(count, 9);
}

TEST_F(QueryModelTest, FailedStatementLeavesAnEmptyModel)
{
    QueryModel model(db());
    open(model, 5);
    EXPECT_THROW(model.setQuery(QStringLiteral("SELECT NoSuchColumn FROM GridProbe")), DbError);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_THROW(model.sums({QStringLiteral("NoSuchColumn")}), DbError);
}

// A list read part of the way, and the rows an export or a group walks through, keep nothing
// open between reads: another connection's change is seen by the next search, and this
// connection can still write (an open SQLite read pins its snapshot; an open PostgreSQL cursor
// holds a transaction).
TEST_F(QueryModelTest, PartlyReadRowsHoldNothingOpenBetweenReads)
{
    QueryModel model(db());
    open(model, 3000);
    model.setSort(QStringLiteral("ID"), Qt::AscendingOrder);    // PostgreSQL moves an updated row
    ASSERT_LT(model.fetchedRowCount(), 3000);
    auto exported = model.openRows();
    ASSERT_TRUE(exported->next());
    auto grouped = model.openGroupRows(QStringLiteral("StorageName"), QStringLiteral("A"));
    ASSERT_TRUE(grouped->next());

    std::unique_ptr<Database> other = testDb().openAnother();
    other->exec(QStringLiteral("DELETE FROM GridProbe WHERE ID = 2"));
    model.fetchMore();
    EXPECT_NO_THROW(db().exec(QStringLiteral("UPDATE GridProbe SET GoodsName = ? WHERE ID = 1"), {QStringLiteral("改")}));
    int exportedRows = 1;
    while (exported->next())
        ++exportedRows;
    EXPECT_GE(exportedRows, 2999);

    model.refresh();
    EXPECT_EQ(model.totalRowCount(), 2999);
    EXPECT_EQ(model.value(0, QStringLiteral("GoodsName")).toString(), QStringLiteral("改"));
    EXPECT_EQ(model.value(1, QStringLiteral("ID")).toInt(), 3);
}

// A windowed list (PostgreSQL) jumps anywhere reading only the windows asked for and holds a few of
// them; a window that cannot be read shows empty cells and is reported once, not at every paint.
TEST_F(QueryModelTest, WindowedListReadsTheWindowsAskedFor)
{
    if (!TestDatabase::isPostgres())
        GTEST_SKIP() << "SQLite reads on as the view scrolls";
    QueryModel model(db());
    open(model, 1000);
    ASSERT_TRUE(model.isWindowed());
    EXPECT_FALSE(model.hasAllRows());
    EXPECT_EQ(model.value(999, QStringLiteral("ID")).toInt(), 1000);    // Ctrl+End
    EXPECT_EQ(model.value(999, QueryModel::kRowNumberField).toInt(), 1000);
    EXPECT_EQ(model.fetchedRowCount(), 200);
    EXPECT_FALSE(model.value(1000, QStringLiteral("ID")).isValid());
    for (int row = 0; row < 1000; ++row)
        ASSERT_EQ(model.value(row, QStringLiteral("ID")).toInt(), row + 1) << row;
    EXPECT_LE(model.fetchedRowCount(), 600);

    // The sort is the database's over all rows, and the count stays without another statement.
    model.sort(model.columnOf(QStringLiteral("Amount")), Qt::DescendingOrder);
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.value(0, QStringLiteral("Amount")).toInt(), 1000);
    EXPECT_EQ(model.value(450, QStringLiteral("Amount")).toInt(), 550);
    EXPECT_EQ(model.value(999, QStringLiteral("Amount")).toInt(), 1);
    EXPECT_DOUBLE_EQ(model.sums({QStringLiteral("Amount")}).value(0).toDouble(), 500500.0);

    QStringList failures;
    QObject::connect(&model, &QueryModel::fetchFailed, [&failures](const QString &message) { failures << message; });
    testDb().openAnother()->execRaw(QStringLiteral("DROP TABLE GridProbe"));
    EXPECT_EQ(model.value(0, QStringLiteral("Amount")).toInt(), 1000);    // held
    EXPECT_FALSE(model.value(620, QStringLiteral("Amount")).isValid());
    EXPECT_FALSE(model.value(630, QStringLiteral("Amount")).isValid());
    QCoreApplication::processEvents();
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.value(0).startsWith(QStringLiteral("数据库操作失败"))) << failures.value(0).toStdString();
}

// A row is found by its key wherever it is in the list, in the list's current order (equal sort
// keys included), without reading the rows before it when the list is windowed.
TEST_F(QueryModelTest, FindsARowByItsKeyInTheWholeList)
{
    QueryModel model(db());
    open(model, 1000, true);
    struct Case
    {
        const char *sortField;
        Qt::SortOrder order;
        int id;
        int row;    // -1: compare with the row's own value only (equal keys)
    };
    const Case cases[] = {{"", Qt::AscendingOrder, 777, 776},
                          {"Amount", Qt::DescendingOrder, 300, 700},
                          {"StorageName", Qt::DescendingOrder, 998, -1},
                          {"StorageName", Qt::AscendingOrder, 3, 0},    // the NULL, first
                          {"Amount", Qt::AscendingOrder, 5000, -1}};
    for (const Case &c : cases) {
        if (*c.sortField)
            model.setSort(QString::fromLatin1(c.sortField), c.order);
        const int row = model.findRow(QStringLiteral("ID"), c.id);
        if (c.id > 1000) {
            EXPECT_EQ(row, -1);
            continue;
        }
        if (c.row >= 0) {
            EXPECT_EQ(row, c.row) << c.sortField << " " << c.id;
        }
        EXPECT_EQ(model.value(row, QStringLiteral("ID")).toInt(), c.id) << c.sortField << " " << c.id;
        if (model.isWindowed()) {
            EXPECT_LE(model.fetchedRowCount(), 200) << "the rows before it are not read";
        }
    }
}

// Windows of a sorted list with many equal keys still give every row once.
TEST_F(QueryModelTest, SortedWindowsGiveEveryRowOnce)
{
    QueryModel model(db());
    open(model, 2500);
    model.setSort(QStringLiteral("StorageName"), Qt::DescendingOrder);
    model.fetchAll();
    QSet<int> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.insert(model.value(row, QStringLiteral("ID")).toInt());
    EXPECT_EQ(model.rowCount(), 2500);
    EXPECT_EQ(ids.size(), 2500);
    EXPECT_EQ(model.value(0, QStringLiteral("StorageName")).toString(), QStringLiteral("C"));
    EXPECT_EQ(model.value(2499, QStringLiteral("StorageName")).toString(), QStringLiteral("A"));
}

// A connection that reads an older state than the one it writes to gets a message in Chinese; the
// engine's English text stays in the detail.
TEST_F(QueryModelTest, LockedSqliteDatabaseIsReportedInChinese)
{
    if (TestDatabase::isPostgres())
        GTEST_SKIP() << "SQLite locking";
    createGridProbe(db(), 10);
    QSqlQuery reading = db().exec(QStringLiteral("SELECT ID FROM GridProbe"));
    ASSERT_TRUE(reading.next());
    testDb().openAnother()->exec(QStringLiteral("DELETE FROM GridProbe WHERE ID = 2"));
    try {
        db().exec(QStringLiteral("DELETE FROM GridProbe WHERE ID = 3"));
        FAIL() << "the write went through";
    } catch (const DbError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("数据库操作失败：数据库正被其他用户写入，请稍后再试。"));
        EXPECT_TRUE(error.detail().contains(QStringLiteral("locked"))) << error.detail().toStdString();
    }
}

// Rows read elsewhere (a statement run apart from the window) sort, sum and group as the
// database does the same rows.
TEST_F(QueryModelTest, HeldRowsSortSumAndGroupLikeTheStatement)
{
    QueryModel statement(db());
    open(statement, 9, true);
    statement.fetchAll();
    QList<QVariantList> rows;
    for (int r = 0; r < statement.rowCount(); ++r) {
        QVariantList row;
        for (int c = 1; c < statement.columnCount(); ++c)
            row << statement.value(r, c);
        rows << row;
    }
    QueryModel held(db());
    held.setSort(QStringLiteral("StorageName"), Qt::DescendingOrder);
    held.setRows(statement.fieldNames().mid(1), rows);
    statement.setSort(QStringLiteral("StorageName"), Qt::DescendingOrder);
    statement.fetchAll();
    ASSERT_TRUE(held.hasResult());
    ASSERT_EQ(held.rowCount(), 9);
    auto column = [](const QueryModel &m, const QString &field) {
        QStringList values;
        for (int r = 0; r < m.rowCount(); ++r)
            values << m.value(r, field).toString();
        return values;
    };
    EXPECT_EQ(column(held, "StorageName"), column(statement, "StorageName"));    // NULL last when descending
    held.sort(held.columnOf("Amount"), Qt::AscendingOrder);
    EXPECT_EQ(held.value(0, "Amount").toInt(), 1);
    EXPECT_EQ(held.value(8, "Amount").toInt(), 9);    // 9 after 2: numbers by value
    EXPECT_EQ(held.sums({"Amount", "UnitPrice"}), statement.sums({"Amount", "UnitPrice"}));
    EXPECT_EQ(held.totalRowCount(), 9);

    const QList<QueryModel::Group> expected = statement.groups("StorageName", {"Amount"});
    const QList<QueryModel::Group> groups = held.groups("StorageName", {"Amount"});
    ASSERT_EQ(groups.size(), expected.size());
    for (int i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups.at(i).key, expected.at(i).key);
        EXPECT_EQ(groups.at(i).count, expected.at(i).count);
        EXPECT_DOUBLE_EQ(groups.at(i).sums.value(0).toDouble(), expected.at(i).sums.value(0).toDouble());
    }
    auto group = held.openGroupRows("StorageName", QString("A"));
    QList<int> ids;
    while (group->next())
        ids << group->value(group->fieldIndex("ID")).toInt();
    EXPECT_EQ(ids, (QList<int>{6, 9}));

    held.clear();
    EXPECT_FALSE(held.hasResult());
    EXPECT_TRUE(held.sums({"Amount"}).isEmpty());
}

// A grid's long list shows its first rows before its count is known: the rows grow as they are
// read on or jumped to, a sort keeps the count coming, and the count and sums that arrive cover
// every row of the result.
TEST_F(QueryModelTest, LongListShowsItsFirstRowsBeforeItsCount)
{
    if (!TestDatabase::isPostgres())
        GTEST_SKIP() << "SQLite reads on as the view scrolls";
    createGridProbe(db(), 5000);
    QueryModel model(db());
    model.setTotalsApart(true);
    model.setSumFields({QStringLiteral("Amount")});
    QList<int> inserted;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&inserted](const QModelIndex &, int, int last) { inserted << last; });
    model.setQuery(gridProbeSelect());
    ASSERT_TRUE(model.totalsPending());
    EXPECT_EQ(model.rowCount(), 256);
    EXPECT_EQ(model.value(255, QStringLiteral("ID")).toInt(), 256);
    EXPECT_FALSE(model.hasAllRows());

    ASSERT_TRUE(model.canFetchMore());
    model.fetchMore();
    EXPECT_EQ(model.rowCount(), 2048);
    EXPECT_EQ(model.value(2047, QStringLiteral("ID")).toInt(), 2048);

    model.sort(model.columnOf(QStringLiteral("Amount")), Qt::DescendingOrder);
    EXPECT_TRUE(model.totalsPending());
    EXPECT_EQ(model.value(0, QStringLiteral("Amount")).toInt(), 5000);
    // A row far down, by its key: its window becomes visible without the ones before it.
    EXPECT_EQ(model.findRow(QStringLiteral("ID"), 10), 4990);
    EXPECT_GE(model.rowCount(), 4991);
    EXPECT_EQ(model.value(4990, QStringLiteral("ID")).toInt(), 10);

    waitForTotals(model);
    ASSERT_FALSE(model.totalsPending());
    EXPECT_EQ(model.rowCount(), 5000);
    EXPECT_EQ(inserted.value(inserted.size() - 1), 4999);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(model.totalRowCount(), 5000);
    EXPECT_DOUBLE_EQ(model.sums({QStringLiteral("Amount")}).value(0).toDouble(), 5000.0 * 5001 / 2);
    EXPECT_EQ(model.value(4999, QStringLiteral("Amount")).toInt(), 1);

    // Asked for before it arrives, the count is read at once; a list within its first read has
    // nothing to wait for.
    model.setQuery(gridProbeSelect());
    EXPECT_EQ(model.totalRowCount(), 5000);
    EXPECT_FALSE(model.totalsPending());
    model.setQuery(QStringLiteral("SELECT ID FROM GridProbe WHERE ID <= ?"), {200});
    EXPECT_FALSE(model.totalsPending());
    EXPECT_EQ(model.rowCount(), 200);
}

// The find of a grid: the first row at or after a row whose shown text contains what was typed,
// ignoring case, as the grid formats numbers and dates. A windowed list asks the database where
// that row is and reads its window only.
TEST_F(QueryModelTest, FindsShownTextWhereverItIs)
{
    QueryModel model(db());
    model.setDecimals(DecimalSettings{1, 3, 2});
    open(model, 5000);
    struct Case
    {
        const char *text;
        const char *sortField;
        int from;
        int to;
        int row;
    };
    // Row i - 1 holds 商品<i>, Amount i ("4,990.0"), UnitPrice i / 4 ("1,247.500"), StorageName
    // B, C, A for i % 3 = 1, 2, 0.
    const Case cases[] = {
        {"商品4990", "", 0, -1, 4989},
        {"商品4990", "", 4990, -1, -1},
        {"1,247.5", "", 0, -1, 4989},        // the price of 4990
        {"1247.5", "", 0, -1, -1},           // the grid groups thousands
        {"4,990.0", "", 100, -1, 4989},
        {"a", "", 0, -1, 2},                 // StorageName A, either case
        {"商品", "", 100, 200, 100},
        {"商品4990", "", 0, 4989, -1},        // before the row only
        {"03-15 08:30", "", 4000, -1, 4000},    // AddDate
        {"Ä", "", 4900, -1, -1},
        {"商品4990", "Amount", 0, -1, 10},    // in the list's order (sorted last: a sort stays)
    };
    QList<int> columns;
    for (const char *field : {"ID", "GoodsName", "StorageName", "Amount", "UnitPrice", "AddDate"})
        columns << model.columnOf(QString::fromLatin1(field));
    for (const Case &c : cases) {
        if (*c.sortField)
            model.setSort(QString::fromUtf8(c.sortField), Qt::DescendingOrder);
        model.refresh();
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(model.findShownText(text, columns, c.from, c.to), c.row) << c.text << " " << c.sortField;
        if (model.isWindowed() && c.row >= 0) {
            EXPECT_LE(model.fetchedRowCount(), 200) << c.text << ": the windows before it are not read";
        }
    }
}

// Wherever the database stands in for the grid's comparison (numbers rounded to the grid's
// decimals either way, grouping, dates), the row found is the first one whose shown text holds
// what was typed, as reading every row finds it.
TEST_F(QueryModelTest, FoundRowIsTheFirstShowingTheText)
{
    QueryModel model(db());
    model.setDecimals(DecimalSettings{0, 1, 2});    // UnitPrice i / 4 rounds to one decimal
    open(model, 3000);
    QList<int> columns;
    for (const char *field : {"ID", "StorageName", "Amount", "UnitPrice", "AddDate"})
        columns << model.columnOf(QString::fromLatin1(field));
    const int from = 1000;
    for (const char *typed : {"0.2", "2.8", "8.3", ".5", "1,0", "2,9", "-", "15 08", "c", "e"}) {
        const QString text = QString::fromLatin1(typed);
        model.fetchAll();
        int expected = -1;
        for (int row = from; row < model.rowCount() && expected < 0; ++row) {
            if (model.showsText(row, columns, text))
                expected = row;
        }
        model.refresh();
        EXPECT_EQ(model.findShownText(text, columns, from), expected) << typed;
    }
}
