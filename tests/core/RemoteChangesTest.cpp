#include "StockFixture.h"
#include "TestDatabase.h"
#include "app/RemoteChanges.h"
#include "reference/Partners.h"
#include "stockin/StockInBillService.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace {

// Two workstations on one database: "A" writes on db(), "B" listens on a connection of its own.
class RemoteChangesTest : public StockDbTest
{
protected:
    void SetUp() override
    {
        StockDbTest::SetUp();
        if (IsSkipped())
            return;
        db().setWorkstationId(QStringLiteral("A"));
        other = testDb().openAnother();
        other->setWorkstationId(QStringLiteral("B"));
        remote.attach(other.get());
        QObject::connect(&remote, &RemoteChanges::changed, [this](const DataChange &c) { heard << c; });
    }
    void TearDown() override
    {
        remote.attach(nullptr);
        other.reset();
        StockDbTest::TearDown();
    }
    // Runs the listener (notifications on PostgreSQL, the log poll on SQLite) until the
    // condition holds or five seconds passed.
    bool waitFor(const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(5000);
        while (!condition() && !deadline.hasExpired()) {
            remote.poll();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return condition();
    }
    // Everything heard up to a marker change A sends last (so nothing in flight is missed).
    QStringList heardUntilMarker()
    {
        db().noteChange(QStringLiteral("marker"));
        waitFor([this] { return !heard.isEmpty() && heard.last().kind == QLatin1String("marker"); });
        QStringList out;
        for (const DataChange &c : std::as_const(heard)) {
            QStringList ids, storages;
            for (qint64 id : c.ids)
                ids << QString::number(id);
            for (int s : c.storages)
                storages << QString::number(s);
            out << c.kind + QLatin1Char(' ') + ids.join(QLatin1Char(',')) + QLatin1Char('/') + storages.join(QLatin1Char(','));
        }
        heard.clear();
        return out;
    }

    std::unique_ptr<Database> other;
    RemoteChanges remote;
    QList<DataChange> heard;
};

// Each committed document operation reaches the other workstation once, with its kind, its key
// and the storages it touched; a change the writer rolled back is never heard.
TEST_F(RemoteChangesTest, CommittedOperationsReachTheOtherWorkstation)
{
    const int goods = fx->goods(QStringLiteral("螺丝"));
    const int in = fx->stockIn(1, {{goods, 1, 10, 2}, {goods, 2, 5, 2}});
    const int out = fx->stockOut(2, {{goods, 1, 3, 9}});
    const int move = fx->transfer(1, 2, {{goods, 2, 2}});
    const int check = fx->check(2, {{goods, 2, 5, 6, 2}});
    const int init = fx->init(goods, 1, 4, 2);
    db().exec("INSERT INTO StorageInfo (StorageID, StorageName, LicenseToID) VALUES (1, '一号库', '0'), (2, '二号库', '0')");
    heardUntilMarker();

    const struct
    {
        const char *name;
        std::function<void()> operation;
        QStringList expected;
    } cases[] = {
        {"stock-in", [&] { ledger->PostStockIn(in); }, {QStringLiteral("stockin %1/1,2").arg(in)}},
        {"stock-out", [&] { ledger->PostStockOut(out); }, {QStringLiteral("stockout %1/1").arg(out)}},
        {"transfer", [&] { ledger->PostTransfer(move, false); }, {QStringLiteral("transfer %1/1,2").arg(move)}},
        {"check", [&] { ledger->PostStockCheck(check, false); }, {QStringLiteral("check %1/2").arg(check)}},
        {"opening stock", [&] { ledger->PostStockInits({init}); }, {QStringLiteral("init %1/1").arg(init)}},
        {"delete (unpost)", [&] { ledger->UpdateStockOutBalances(out, true); }, {QStringLiteral("stockout %1/1").arg(out)}},
        {"two postings in one transaction",
         [&] {
             Transaction tx(db());
             ledger->PostStockIn(in);
             ledger->PostTransfer(move, false);
             tx.commit();
         },
         {QStringLiteral("stockin %1/1,2").arg(in), QStringLiteral("transfer %1/1,2").arg(move)}},
        {"rolled back",
         [&] {
             Transaction tx(db());
             ledger->PostStockIn(in);
         },
         {}},
        {"rebuild", [&] { rebuild->RecalcAllBalances(); }, {QStringLiteral("rebuild /")}},
        {"remark of a sent bill",
         [&] {
             db().exec(QStringLiteral("UPDATE StockBill SET IsSent = 1 WHERE StockBillID = ?"), {in});
             StockInBillService bills(db(), fx->session);
             StockInBill bill = bills.load(in);
             bill.remark = QStringLiteral("补记");
             bills.save(bill, StockInRules{}, QDate::currentDate());
         },
         {QStringLiteral("stockin %1/").arg(in)}},
        {"partner saved",
         [&] {
             PartnerRecord p;
             p.customerName = QStringLiteral("东方五金");
             Partners(db(), fx->session).save(p);
         },
         {QStringLiteral("partner %1/").arg(int64Value(db().scalar("SELECT MAX(CustomerID) FROM CustomerInfo")) + 1)}},
    };
    for (const auto &c : cases) {
        c.operation();
        QStringList expected = c.expected;
        expected << QStringLiteral("marker /");
        EXPECT_EQ(heardUntilMarker(), expected) << c.name;
    }
}

// A workstation does not hear its own changes; a change of another database scope is not for it.
TEST_F(RemoteChangesTest, OwnAndForeignScopeChangesAreDropped)
{
    other->noteChange(QStringLiteral("stockin"), {1});
    DataChange foreign{QStringLiteral("stockin"), {2}, {}, QStringLiteral("C"), QStringLiteral("another_schema")};
    publishChanges(db(), {foreign});
    EXPECT_EQ(heardUntilMarker(), QStringList{QStringLiteral("marker /")});
}

// The payload survives the trip; a long id list becomes "any row" instead of an oversized
// notification.
TEST(DataChangeTest, PayloadRoundTripAndIdCap)
{
    const DataChange change{QStringLiteral("transfer"), {7, 9000000000LL}, {1, 3}, QStringLiteral("ws1"), QStringLiteral("s")};
    const DataChange back = DataChange::fromJson(change.toJson());
    EXPECT_EQ(back.kind, change.kind);
    EXPECT_EQ(back.ids, change.ids);
    EXPECT_EQ(back.storages, change.storages);
    EXPECT_EQ(back.workstation, change.workstation);
    EXPECT_EQ(back.scope, change.scope);
    EXPECT_TRUE(DataChange::fromJson("not json").kind.isEmpty());

    QList<DataChange> pending;
    collectChange(pending, {QStringLiteral("stockin"), {1}, {1}, {}, {}});
    collectChange(pending, {QStringLiteral("stockin"), {2, 1}, {2}, {}, {}});
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].ids, (QList<qint64>{1, 2}));
    EXPECT_EQ(pending[0].storages, (QList<int>{1, 2}));
    collectChange(pending, {QStringLiteral("stockin"), {}, {}, {}, {}});
    EXPECT_TRUE(pending[0].ids.isEmpty()) << "any row stays any row";
    QList<qint64> many;
    for (int i = 0; i < 1000; ++i)
        many << i;
    collectChange(pending, {QStringLiteral("init"), many, {}, {}, {}});
    EXPECT_TRUE(pending[1].ids.isEmpty());
    EXPECT_LT(pending[1].toJson().size(), 8000);
}

// SQLite: the log stays small, and a reader that fell behind the kept rows is told to refresh
// everything.
TEST_F(RemoteChangesTest, SqliteLogIsPrunedAndALateReaderRefreshesAll)
{
    if (!db().dialect().isSqlite())
        GTEST_SKIP() << "PostgreSQL notifies";
    for (int i = 0; i < 600; ++i)
        db().noteChange(QStringLiteral("stockin"), {i});
    EXPECT_LE(db().scalar("SELECT COUNT(*) FROM ChangeLog").toInt(), 501);
    qint64 seen = 0;
    const QList<DataChange> changes = changesAfter(*other, seen);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.first().kind, ChangeKinds::All);
    EXPECT_EQ(seen, latestChangeId(db()));
    EXPECT_TRUE(changesAfter(*other, seen).isEmpty());

    // A restored database brings an older log: the reader refreshes everything and follows it.
    db().exec("DELETE FROM ChangeLog WHERE ChangeID > 3");
    db().exec("UPDATE sqlite_sequence SET seq = 3 WHERE name = 'ChangeLog'");
    db().noteChange(QStringLiteral("stockout"), {7});
    const QList<DataChange> afterRestore = changesAfter(*other, seen);
    ASSERT_EQ(afterRestore.size(), 1);
    EXPECT_EQ(afterRestore.first().kind, ChangeKinds::All);
    EXPECT_EQ(seen, latestChangeId(db()));
    db().noteChange(QStringLiteral("stockout"), {8});
    const QList<DataChange> next = changesAfter(*other, seen);
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next.first().kind, QStringLiteral("stockout"));
}

// PostgreSQL: a notification that arrives while the listening connection runs a statement of its
// own is read by that statement, and the socket stays quiet; the poll hands it out.
// A busy workstation: its own statements read the notification off the socket. It is heard at
// the next poll, and without one well before the poll would come.
TEST_F(RemoteChangesTest, NotificationReadByAStatementIsHeardAtThePoll)
{
    if (!db().dialect().isPostgres())
        GTEST_SKIP() << "SQLite reads a log";
    db().noteChange(QStringLiteral("stockin"), {5});
    other->scalar("SELECT 1");
    remote.poll();
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.first().kind, QStringLiteral("stockin"));

    db().noteChange(QStringLiteral("stockout"), {6});
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)    // the server has sent it by then
        QThread::msleep(10);
    other->scalar("SELECT 1");
    waited.restart();
    while (heard.size() < 2 && waited.elapsed() < RemoteChanges::kPollMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard.last().kind, QStringLiteral("stockout"));
    EXPECT_LT(waited.elapsed(), 3 * RemoteChanges::kDrainMs);
}

// Qt's warnings while it lives (the event loop's complaints about sockets among them).
class QtWarnings
{
public:
    QtWarnings() : m_previous(qInstallMessageHandler(&QtWarnings::record)) { s_lines.clear(); }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void record(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_lines << text;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// PostgreSQL: the server drops the listener's connection (as in a restart), found either by the
// notification socket while the program idles or by a write, which is refused with a clear
// message. The listener reconnects with the same settings; then it hears changes again and asks
// every screen to refresh. The dead socket leaves no warning behind.
TEST_F(RemoteChangesTest, LostServerConnectionIsReconnected)
{
    if (!db().dialect().isPostgres())
        GTEST_SKIP() << "SQLite has no server connection";
    int lost = 0, restored = 0;
    QObject::connect(&remote, &RemoteChanges::connectionLost, [&] { ++lost; });
    QObject::connect(&remote, &RemoteChanges::connectionRestored, [&] { ++restored; });
    const int goods = fx->goods(QStringLiteral("螺丝"));
    const QtWarnings warnings;

    for (const bool idleFirst : {true, false}) {
        SCOPED_TRACE(idleFirst ? "found while idle" : "found by a write");
        lost = restored = 0;
        const int pid = other->scalar("SELECT pg_backend_pid()").toInt();
        db().scalar("SELECT pg_terminate_backend(?)", {pid});
        if (idleFirst) {
            // Between two polls only the event loop runs: the notification socket finds it.
            const QDeadlineTimer deadline(2000);
            while (lost == 0 && !other->isConnectionLost() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ASSERT_TRUE(lost == 1 || other->isConnectionLost());
        } else {
            try {
                Transaction tx(*other);
                other->exec("UPDATE GoodsStock SET Amount = Amount WHERE 1 = 0");
                tx.commit();
                FAIL() << "wrote on a lost connection";
            } catch (const DbError &e) {
                EXPECT_EQ(e.message(), Database::lostConnectionMessage());
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(waitFor([&] { return restored == 1; }));
        EXPECT_EQ(lost, 1);
        EXPECT_FALSE(remote.isConnectionLost());
        EXPECT_NE(other->scalar("SELECT pg_backend_pid()").toInt(), pid);
        EXPECT_EQ(other->scalar("SELECT current_schema()").toString(), db().scalar("SELECT current_schema()").toString());

        const int in = fx->stockIn(1, {{goods, 1, 10, 2}});
        ledger->PostStockIn(in);
        EXPECT_EQ(heardUntilMarker(), (QStringList{QStringLiteral("all /"), QStringLiteral("stockin %1/1").arg(in), QStringLiteral("marker /")}));
    }
    EXPECT_EQ(warnings.lines().join(QLatin1Char('\n')).toStdString(), "");
}

}
