#include "TestDatabase.h"
#include "documents/NumberedSave.h"
#include "engine/EngineWork.h"

namespace {

// What the server says when it aborts a transaction to break a conflict (the driver appends the
// SQLSTATE), and errors that are not conflicts.
const QString kDeadlock = QStringLiteral("数据库操作失败：ERROR:  deadlock detected (40P01)");
const QString kSerialization = QStringLiteral("数据库操作失败：ERROR:  could not serialize access (40001)");
const QString kNumberTaken = QStringLiteral("数据库操作失败：ERROR:  duplicate key value violates unique constraint (23505)");
const QString kOther = QStringLiteral("数据库操作失败：ERROR:  division by zero (22012)");
// SQLite: the message is ours, the engine's text is in the detail.
const QString kLocked = QStringLiteral("数据库操作失败：数据库正被其他用户写入，请稍后再试。");
const QString kLockedDetail = QStringLiteral("database is locked Unable to fetch row: UPDATE GoodsStock SET Amount = Amount WHERE 1 = 0");

class SaveRetryTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!IsSkipped())
            db().execRaw(QStringLiteral("CREATE TABLE RetryProbe (Attempt INTEGER)"));
    }
    int probeRows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM RetryProbe")).toInt(); }
};

// A save or delete that the server aborted for a conflict runs again from the start, so the user
// sees nothing of it as long as it stops within five attempts; the aborted attempts leave no row.
// A conflict that persists, and any other error, reaches the caller as it was raised.
TEST_F(SaveRetryTest, ConflictsAreRetriedFromTheStartAndOtherErrorsAreNot)
{
    enum class Wrapper { Save, Delete };
    struct Case
    {
        const char *name;
        Wrapper wrapper;
        QString error;
        int failures;        // attempts that fail before one succeeds
        bool succeeds;
        int attempts;        // 0: more than five, the count is the wrapper's
        QString detail = {};
    };
    const QList<Case> cases{
        {"save, deadlock four times", Wrapper::Save, kDeadlock, 4, true, 5},
        {"save, serialization failure four times", Wrapper::Save, kSerialization, 4, true, 5},
        {"save, number taken meanwhile", Wrapper::Save, kNumberTaken, 2, true, 3},
        {"save, deadlock that never ends", Wrapper::Save, kDeadlock, 1000, false, 0},
        {"save, other error", Wrapper::Save, kOther, 1, false, 1},
        {"delete, deadlock four times", Wrapper::Delete, kDeadlock, 4, true, 5},
        {"delete, serialization failure that never ends", Wrapper::Delete, kSerialization, 1000, false, 0},
        {"delete, number clash is no conflict there", Wrapper::Delete, kNumberTaken, 1, false, 1},
        {"save, SQLite database locked twice", Wrapper::Save, kLocked, 2, true, 3, kLockedDetail},
        {"delete, SQLite database locked twice", Wrapper::Delete, kLocked, 2, true, 3, kLockedDetail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("DELETE FROM RetryProbe"));
        int attempts = 0;
        const auto work = [&] {
            ++attempts;
            db().exec(QStringLiteral("INSERT INTO RetryProbe (Attempt) VALUES (?)"), {attempts});
            if (attempts <= c.failures)
                throw DbError(c.error, c.detail);
            return attempts;
        };
        QString raised;
        try {
            const int result = c.wrapper == Wrapper::Save ? runNumberedSave(db(), work) : runEngineWrite(db(), nullptr, work);
            EXPECT_EQ(result, attempts);
        } catch (const DbError &e) {
            raised = e.message();
        }
        EXPECT_EQ(raised, c.succeeds ? QString() : c.error);
        if (c.attempts > 0) {
            EXPECT_EQ(attempts, c.attempts);
        } else {
            EXPECT_GE(attempts, 5);
        }
        EXPECT_EQ(probeRows(), c.succeeds ? 1 : 0);
        if (c.succeeds) {
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT Attempt FROM RetryProbe")).toInt(), attempts);
        }
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

// Inside a unit of work the caller opened, a conflict is the caller's to retry: the whole
// transaction is lost, so running only the inner part again would be wrong.
TEST_F(SaveRetryTest, ConflictInsideTheCallersTransactionIsNotRetried)
{
    int attempts = 0;
    Transaction outer(db());
    EXPECT_THROW(runNumberedSave(db(), [&] {
                     ++attempts;
                     throw DbError(kDeadlock);
                 }),
                 DbError);
    EXPECT_EQ(attempts, 1);
}

}
