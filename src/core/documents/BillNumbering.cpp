/*
 * Gives out bill numbers by reading the highest sequence stored under a prefix and adding one.
 * assign() is the step that writes them. It takes the per-table lock on PostgreSQL first, then
 * builds the daily code and, when the kind has a yearly column, the yearly number, and writes both
 * with one UPDATE. A number read here stays free only while that lock, or a unique index, keeps a
 * second save from taking it too.
 */
#include "BillNumbering.h"
#include "data/Database.h"
#include <QRandomGenerator>

namespace {
constexpr int kDigits = 6;

QString sequenceText(int value)
{
    // Zero-pads to six digits: 42 becomes "000042".
    return QStringLiteral("%1").arg(value, kDigits, 10, QLatin1Char('0'));
}
}

BillNumbering::BillNumbering(Database &db, BillNumberColumns columns) : m_db(db), m_columns(std::move(columns)) {}

QString BillNumbering::dayPrefix(const QString &prefix, const QDate &day)
{
    return prefix + day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-');
}

void BillNumbering::lockNumbers() const
{
    // The lock key is made from the table name, so kinds kept in other tables never wait on it.
    // The lock is tied to the transaction and ends at commit or rollback.
    if (m_db.dialect().isPostgres())
        m_db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {QStringLiteral("BillNumbers.") + m_columns.table});
}

void BillNumbering::assign(int headerId, const QString &prefix, const QDate &day) const
{
    // The lock must come before the highest number is read. Otherwise two saves could read the
    // same maximum and build the same code.
    lockNumbers();
    const QString code = nextDayCode(prefix, day);
    if (m_columns.yearColumn.isEmpty()) {
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(m_columns.table, m_columns.codeColumn, m_columns.keyColumn),
                  {code, headerId});
    } else {
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                      .arg(m_columns.table, m_columns.codeColumn, m_columns.yearColumn, m_columns.keyColumn),
                  {code, nextYearCode(day.year()), headerId});
    }
}

QString BillNumbering::provisionalCode()
{
    // '~' starts no prefix a user can give a kind nor any year, and 64 random bits keep two saves
    // in progress apart.
    return QLatin1Char('~') + QString::number(QRandomGenerator::global()->generate64(), 36);
}

QString BillNumbering::nextDayCode(const QString &prefix, const QDate &day) const
{
    const QString full = dayPrefix(prefix, day);
    // Example: when the highest stored code for the day ends in "-000041", the next code ends in
    // "-000042". A day with no codes yet starts at "-000001".
    return full + sequenceText(highestSequence(m_columns.codeColumn, full) + 1);
}

QString BillNumbering::nextYearCode(int year) const
{
    const QString prefix = QString::number(year) + QLatin1Char('-');
    return prefix + sequenceText(highestSequence(m_columns.yearColumn, prefix) + 1);
}

int BillNumbering::highestSequence(const QString &column, const QString &prefix) const
{
    // The range lets the unique index find the day's (year's) numbers; LIKE and the length keep
    // only exact "prefix + six digits" values.
    const QString sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 BETWEEN ? AND ? AND %1 LIKE ?%3 AND LENGTH(%1) = ?")
                            .arg(column, m_columns.table, Database::likeEscape());
    const QVariant max = m_db.scalar(sql, {prefix + QString(kDigits, QLatin1Char('0')), prefix + QString(kDigits, QLatin1Char('9')),
                                           Database::likeStartsWith(prefix), int(prefix.size() + kDigits)});
    if (max.isNull())
        return 0;
    bool ok = false;
    // Everything after the prefix is parsed. A stored "…-000041" gives 41. A tail that is not a
    // number counts as 0.
    const int value = max.toString().mid(prefix.size()).toInt(&ok);
    return ok ? value : 0;
}

bool isUniqueViolation(const DbError &error)
{
    // PostgreSQL: SQLSTATE 23505 (the driver appends the code); SQLite: "UNIQUE constraint failed".
    const QString &text = error.message();
    return text.contains(QLatin1String("(23505)")) || text.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive);
}
