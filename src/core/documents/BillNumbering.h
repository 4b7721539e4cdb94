#pragma once
#include <QDate>
#include <QString>

class Database;
class DbError;

// Where a document kind keeps its numbers: the daily code column and, for bills counted per year
// too, the yearly column ("yyyy-000001").
struct BillNumberColumns
{
    QString table;
    QString keyColumn;     // the header's key, for assign()
    QString codeColumn;
    QString yearColumn;    // empty: the kind has no yearly number
};

// Next free bill numbers, read from what is stored now. Call it inside the saving transaction;
// the unique indexes on both columns turn a race between two workstations into a clash that the
// save retries (see runNumberedSave).
//
// A new bill's header is inserted with provisionalCode() in its number columns and given its real
// numbers by assign() as the last step before the commit: the numbering lock then covers only the
// end of the save, not its lines, posting and balances, so workstations saving bills of one kind
// wait for each other only briefly.
class BillNumbering
{
public:
    BillNumbering(Database &db, BillNumberColumns columns);

    // prefix + "yyyyMMdd" + "-" + six-digit sequence of that day ("RK-01-" → "RK-01-20250301-000001").
    QString nextDayCode(const QString &prefix, const QDate &day) const;
    // "yyyy-" + six-digit sequence over the yearly numbers of that year already given.
    QString nextYearCode(int year) const;

    static QString dayPrefix(const QString &prefix, const QDate &day);

    // Writes the next daily code with prefix and (when the kind has one) the next yearly number of
    // day into the header whose key is headerId, under the numbering lock.
    void assign(int headerId, const QString &prefix, const QDate &day) const;

    // A unique stand-in for the number columns of a header inserted before assign(); it never
    // outlives the transaction and never looks like a real number.
    static QString provisionalCode();

private:
    // On PostgreSQL, makes other workstations that number bills of this table wait until this
    // transaction ends, so they read the numbers it takes (SQLite writers are serial already).
    void lockNumbers() const;
    // Highest sequence among the values of column that are prefix + six digits; 0 when none.
    int highestSequence(const QString &column, const QString &prefix) const;
    Database &m_db;
    BillNumberColumns m_columns;
};

// True when a statement failed on a unique index (a number another workstation took first).
bool isUniqueViolation(const DbError &error);
