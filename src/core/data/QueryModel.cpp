/*
 * Serves the rows of a SQL statement to item views in one of three modes. Held rows come from
 * setRows and are sorted, summed and grouped in memory. On SQLite the statement is read in growing
 * LIMIT/OFFSET chunks that fetchMore appends to m_rows, each read finished at once. On other
 * engines the model is windowed: m_windows reads windows of rows on demand, m_shown says how many
 * rows views see, and a count statement, run in the background when possible, sets the total and
 * footer sums. Sorting and searching wrap the stored statement rather than editing it.
 */
#include "QueryModel.h"
#include "BackgroundQuery.h"
#include "Database.h"
#include "ShownTextMatch.h"
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

namespace {

// Column names come from the result record of a statement written in code; quoting keeps names
// with any characters (Chinese aliases) intact on both engines.
QString quoted(const QString &name)
{
    QString escaped = name;
    // Embedded quotes are doubled: a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// NULLs first when ascending on both engines (they differ by default).
QString orderBy(const QString &field, Qt::SortOrder order)
{
    const QString direction = order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString();
    // Example ascending on Qty: ORDER BY (CASE WHEN "Qty" IS NULL THEN 0 ELSE 1 END), "Qty".
    // Descending puts DESC on both terms, so NULLs then come last.
    return QStringLiteral(" ORDER BY (CASE WHEN %1 IS NULL THEN 0 ELSE 1 END)%2, %1%2").arg(quoted(field), direction);
}

// The order of a sorted list's positions, as its windows have it: the whole row breaks ties of a
// sort (see orderedSql). Empty for the statement's own order.
QString windowOrder(const QString &sortField, Qt::SortOrder order)
{
    // Used inside ROW_NUMBER() OVER (...), so positions match the windows read with orderedSql;
    // with no sort field it gives OVER () with no order.
    return sortField.isEmpty() ? QString() : orderBy(sortField, order) + QStringLiteral(", sorted_rows");
}

// The row (0-based) of the 1-based position a statement gives; -1 for none or a failure (error).
int rowAtPosition(const Database &db, const QString &sql, const QVariantList &params, QString &error)
{
    try {
        const QVariant position = db.scalar(sql, params);
        // A NULL answer means no row matched; otherwise position 1 becomes row 0.
        return position.isNull() ? -1 : int(int64Value(position)) - 1;
    } catch (const DbError &failure) {
        error = failure.message();
        return -1;
    }
}

QStringList recordNames(const QSqlRecord &record)
{
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

QString readError(const QSqlQuery &query)
{
    return QStringLiteral("数据库操作失败：") + query.lastError().text();
}

// Streams one statement's rows.
class QueryRowSource : public RowSource
{
public:
    QueryRowSource(QSqlQuery query, qint64 countHint)
        : m_query(std::move(query)), m_fields(recordNames(m_query.record())), m_count(countHint) {}
    QStringList fieldNames() const override { return m_fields; }
    qint64 rowCountHint() const override { return m_count; }
    bool next() override
    {
        if (m_query.next())
            return true;
        // A stop with an error is thrown, so a failed read is not taken for the end of the rows.
        if (m_query.lastError().isValid())
            throw DbError(readError(m_query), m_query.lastQuery());
        return false;
    }
    QVariant value(int field) const override { return normaliseDateText(m_query.value(field)); }
private:
    QSqlQuery m_query;
    QStringList m_fields;
    qint64 m_count;
};

// The order of ORDER BY on held rows: NULLs first, numbers by value, the rest as text.
bool heldLess(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    bool numberA = false;
    bool numberB = false;
    const double x = a.toDouble(&numberA);
    const double y = b.toDouble(&numberB);
    // Strings compare as text even when they hold digits ("10" < "9"), while ints 10 and 9 compare
    // by value.
    const bool numeric = numberA && numberB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
    return numeric ? x < y : a.toString() < b.toString();
}

// A SUM over held values: NULL when every value is NULL.
QVariant heldSum(const QList<QVariantList> &rows, int field)
{
    bool any = false;
    double sum = 0;
    for (const QVariantList &row : rows) {
        if (!row.at(field).isNull()) {
            any = true;
            sum += row.at(field).toDouble();
        }
    }
    // Returns an invalid QVariant when no value is non-NULL, as SQL SUM gives NULL.
    return any ? QVariant(sum) : QVariant();
}

// Rows a window of a statement holds: the first window of a list, then windows that grow with
// what was read so far, so a long list is read through in a few statements.
constexpr int kMaxWindow = 8192;
// The first read of a windowed list: a screenful and more, so a statement that streams its rows
// (no sort or aggregate over all of them first) shows them without producing a whole window.
constexpr int kFirstRead = 256;

int nextWindow(qsizetype read, int first)
{
    // The next window is as large as what was read so far, kept between first and kMaxWindow: with
    // first 1024, read 3000 gives 3000, read 100 gives 1024 and read 20000 gives 8192.
    return int(qBound(qsizetype(first), read, qsizetype(kMaxWindow)));
}

// Up to count rows of a statement from offset on, read by a statement of its own that is finished
// before this returns: an open SQLite read pins the snapshot it started on, so the connection would
// neither see later changes nor be able to write. more says whether rows follow. Throws DbError.
QList<QVariantList> readWindow(const Database &db, const QString &sql, const QVariantList &params, qsizetype offset,
                               int count, bool &more, QSqlRecord *columns = nullptr)
{
    QVariantList bound = params;
    // Asking one row more than count tells whether rows follow without a second statement: count
    // 256 asks 257, and a 257th row sets more and is dropped. LIMIT and OFFSET bind after the
    // statement's own parameters, matching the placeholder order.
    bound << count + 1 << offset;
    QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") w LIMIT ? OFFSET ?"), bound);
    const QSqlRecord record = query.record();
    if (columns)
        *columns = record;
    const int width = record.count();
    QList<QVariantList> rows;
    more = false;
    while (query.next()) {
        if (rows.size() == count) {
            more = true;
            break;
        }
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i)
            row << normaliseDateText(query.value(i));
        rows << row;
    }
    // Checked after the loop, so a read that failed midway throws instead of returning the rows so
    // far.
    if (query.lastError().isValid())
        throw DbError(readError(query), sql);
    return rows;
}

// Reads a statement window by window (SQLite: no statement stays open between rows).
class WindowedRowSource : public RowSource
{
public:
    WindowedRowSource(const Database &db, QString sql, QVariantList params, qint64 countHint)
        : m_db(db), m_sql(std::move(sql)), m_params(std::move(params)), m_count(countHint)
    {
        QSqlRecord record;
        // The first window is read at once so fieldNames is ready before next; m_current starts at
        // -1 so the first next lands on row 0.
        m_rows = readWindow(m_db, m_sql, m_params, 0, kFirstWindow, m_more, &record);
        m_fields = recordNames(record);
    }
    QStringList fieldNames() const override { return m_fields; }
    qint64 rowCountHint() const override { return m_count; }
    bool next() override
    {
        if (++m_current < m_rows.size())
            return true;
        if (!m_more)
            return false;
        // Windows grow with what was read: 1024 rows at 0, 1024 at 1024, 2048 at 2048, 4096 at
        // 4096, then 8192 at a time.
        m_read += m_rows.size();
        m_rows = readWindow(m_db, m_sql, m_params, m_read, nextWindow(m_read, kFirstWindow), m_more);
        m_current = 0;
        // A window that comes back empty (rows removed since) ends the walk even though more was
        // set.
        return !m_rows.isEmpty();
    }
    QVariant value(int field) const override { return m_rows.at(m_current).value(field); }
private:
    static constexpr int kFirstWindow = 1024;
    const Database &m_db;
    QString m_sql;
    QVariantList m_params;
    qint64 m_count;
    QStringList m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_current = -1;
    qsizetype m_read = 0;
    bool m_more = false;
};

} // namespace

QueryModel::QueryModel(Database &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

QueryModel::~QueryModel() = default;    // a count under way is cancelled and waited for

bool QueryModel::readsInWindows() const
{
    // Rows walked through once (exports, groups). SQLite: each window is a statement run to its
    // end, since an open read would pin an old snapshot. PostgreSQL: the whole result is received
    // at once (a streaming result is dropped by the next statement on the connection, and a
    // cursor would hold a transaction open); nothing stays open on the server.
    return m_db.dialect().isSqlite();
}

std::unique_ptr<RowSource> QueryModel::openStatement(const QString &sql, const QVariantList &params, qint64 countHint) const
{
    if (readsInWindows())
        return std::make_unique<WindowedRowSource>(m_db, sql, params, countHint);
    return std::make_unique<QueryRowSource>(m_db.exec(sql, params, false), countHint);
}

std::unique_ptr<RowSource> QueryModel::streamRows(const Database &db, const QString &sql, const QVariantList &params)
{
    // Any database's statement, with no count hint (-1).
    return std::make_unique<QueryRowSource>(db.exec(sql, params, true), -1);
}

void QueryModel::setRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    beginResetModel();
    // Clearing the statement makes refresh do nothing and turns sums, groups and openRows to
    // m_rows; m_atEnd stops fetchMore.
    m_select.clear();
    m_params.clear();
    m_firstSelect.clear();
    m_firstParams.clear();
    m_held = true;
    m_counting.reset();
    m_fields = fields;
    m_types.clear();
    m_rows = rows;
    m_windowed = false;
    m_windows.reset(m_window);
    m_sums.clear();
    m_atEnd = true;
    m_total = -1;
    // The sort field survives only if the new fields have it, re-spelled as they spell it; the
    // rows are then sorted before views see them.
    if (const int at = resultField(m_sortField); at >= 0)
        m_sortField = m_fields.at(at);
    else
        m_sortField.clear();
    sortHeld();
    endResetModel();
    emit queryRan();
}

void QueryModel::sortHeld()
{
    const int at = resultField(m_sortField);
    if (at < 0)
        return;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // stable_sort keeps the given order among equal keys; descending swaps the arguments, so NULLs
    // come last.
    std::stable_sort(m_rows.begin(), m_rows.end(), [at, descending](const QVariantList &a, const QVariantList &b) {
        return descending ? heldLess(b.at(at), a.at(at)) : heldLess(a.at(at), b.at(at));
    });
}

void QueryModel::resortHeld()
{
    // A reset, since every row may move.
    beginResetModel();
    sortHeld();
    endResetModel();
    emit queryRan();
}

QList<QVariantList> QueryModel::heldRowsWhere(int field, const QVariant &key) const
{
    QList<QVariantList> rows;
    for (const QVariantList &row : m_rows) {
        const QVariant &value = row.at(field);
        // A NULL key matches NULL values; any other key matches values neither less nor greater
        // under heldLess, so int 5 and double 5.0 match.
        if (key.isNull() ? value.isNull() : (!value.isNull() && !heldLess(value, key) && !heldLess(key, value)))
            rows << row;
    }
    return rows;
}

void QueryModel::setQuery(const QString &select, const QVariantList &params)
{
    setQuery(select, params, {}, {});
}

void QueryModel::setQuery(const QString &select, const QVariantList &params, const QString &firstRowsSelect,
                          const QVariantList &firstRowsParams)
{
    // Switching to a statement leaves held mode; the first-rows statement is used only in the
    // statement's own order on a windowed engine (see run).
    m_held = false;
    m_firstSelect = firstRowsSelect;
    m_firstParams = firstRowsParams;
    m_select = select;
    m_params = params;
    if (m_sortField.isEmpty()) {
        run(true, true);
        return;
    }
    // The sort column may be missing from the new statement: the sort is dropped rather than
    // failing the search (a statement that fails on its own fails again). SQLite takes an unknown
    // quoted name for a text constant, so the result's columns are checked as well.
    try {
        run(true, true);
    } catch (const DbError &) {
        // Retried without the sort; a second failure propagates to the caller.
        m_sortField.clear();
        run(true, true);
        return;
    }
    if (resultField(m_sortField) < 0) {
        m_sortField.clear();
        run(true, true);
    }
}

void QueryModel::refresh()
{
    // Nothing happens for held rows or after clear, which leave no statement.
    if (!m_select.isEmpty())
        run();
}

void QueryModel::clear()
{
    m_held = false;
    m_select.clear();
    m_params.clear();
    m_firstSelect.clear();
    m_firstParams.clear();
    dropResult();
}

void QueryModel::showColumns(const QStringList &fields)
{
    // The header shows fields over an empty grid; clear drops any statement and result first.
    clear();
    beginResetModel();
    m_fields = fields;
    endResetModel();
}

void QueryModel::dropResult()
{
    beginResetModel();
    // Resetting m_counting drops a count still under way, so its answer never reaches the new
    // state.
    m_counting.reset();
    m_fields.clear();
    m_types.clear();
    m_rows.clear();
    m_windowed = false;
    m_windows.reset(m_window);
    m_sums.clear();
    m_atEnd = true;
    m_total = -1;
    endResetModel();
}

void QueryModel::setRowNumberColumn(bool on)
{
    beginResetModel();
    // Turning the column on shifts every other column right by one, hence a reset.
    m_rowNumbers = on;
    endResetModel();
}

QString QueryModel::orderedSql() const
{
    if (m_sortField.isEmpty())
        return m_select;
    // The statement is wrapped, never edited, so any SELECT can be sorted by a column of its
    // result.
    QString sql = QStringLiteral("SELECT * FROM (") + m_select + QStringLiteral(") sorted_rows")
                  + orderBy(m_sortField, m_sortOrder);
    // PostgreSQL sorts the rows up to each window's end apart (a top-N sort), and equal keys may
    // come in another order each time: the whole row breaks the tie, so windows neither repeat
    // nor skip a row.
    if (!m_db.dialect().isSqlite())
        sql += QStringLiteral(", sorted_rows");
    return sql;
}

QString QueryModel::fromResult() const
{
    // Counts, sums and groups all read over this same wrapping, with the statement's parameters.
    return QStringLiteral(" FROM (") + m_select + QStringLiteral(") q");
}

void QueryModel::run(bool recount, bool apart)
{
    // SQLite is never windowed: an open read would pin its snapshot (see readsInWindows).
    const bool windowed = !m_db.dialect().isSqlite();
    // A total counted for a windowed result is reused when only the order changes.
    const qint64 knownTotal = m_windowed && windowed ? m_total : -1;
    // Only the order changed while the count was under way: it still counts these rows.
    const bool stillCounting = !recount && windowed && m_windowed && m_counting;
    if (!stillCounting)
        m_counting.reset();
    QSqlRecord record;
    QList<QVariantList> rows;
    bool more = false;
    qint64 total = -1;
    bool countLater = false;
    QHash<QString, QVariant> sums;
    try {
        // In its own order a list may have a quicker statement for its first rows.
        const bool quick = windowed && m_sortField.isEmpty() && !m_firstSelect.isEmpty();
        // A windowed first read takes at most kFirstRead rows (fewer if m_window is smaller);
        // SQLite reads m_chunk rows.
        rows = readWindow(m_db, quick ? m_firstSelect : orderedSql(), quick ? m_firstParams : m_params, 0,
                          windowed ? qMin(m_window, kFirstRead) : m_chunk, more, &record);
        const QStringList fields = recordNames(record);
        // When the first read held every row, that is the total and no count is needed.
        if (windowed && !more)
            total = rows.size();
        else if (stillCounting)
            countLater = true;
        else if (windowed && (recount || knownTotal < 0)) {
            // An open transaction's own changes are seen by this connection only.
            countLater = apart && m_totalsApart && m_db.transactionDepth() == 0
                         && BackgroundQuery::canRunApart(m_db.config());
            // Otherwise the count and the footer sums are read now, before the grid is reset.
            if (!countLater)
                total = countWithSums(fields, sums);
        } else if (windowed)
            total = knownTotal;
    } catch (...) {
        // A failed search leaves an empty grid, never the rows of an older statement.
        dropResult();
        throw;
    }
    if (total >= 0)
        m_counting.reset();    // the first window held them all
    beginResetModel();
    m_fields = recordNames(record);
    m_types.clear();
    for (int i = 0; i < record.count(); ++i)
        m_types << QMetaType::Type(record.field(i).metaType().id());
    if (const int at = resultField(m_sortField); at >= 0)
        m_sortField = m_fields.at(at);
    if (!windowed || !m_windowed || !stillCounting)
        m_endSeen = false;
    m_windowed = windowed;
    m_total = total;
    // Sums are replaced only on a recount; a change of order keeps the earlier ones.
    if (recount)
        m_sums = sums;
    m_windows.reset(m_window);
    if (windowed) {
        m_rows.clear();
        // The first rows go to m_windows; m_rows stays unused while windowed.
        m_windows.putFirst(rows, !more || rows.size() >= m_window);
        m_atEnd = true;
        // Views see a counted total at once, rows outside the first window being read when asked;
        // without a total they see the rows read, and a count still running keeps what they saw.
        if (total >= 0)
            m_shown = total;
        else if (!stillCounting)
            m_shown = rows.size();
    } else {
        m_rows = rows;
        // SQLite: views see the rows read, and fetchMore appends more until a read finds no
        // further rows.
        m_atEnd = !more;
    }
    endResetModel();
    // The background count starts after the reset, so its answer lands on the new result.
    if (countLater && !stillCounting)
        countApart();
    emit queryRan();
}

QString QueryModel::countSql(const QStringList &fields, QStringList &sumFields) const
{
    // The footer's sums come with the count: each aggregate over the whole result runs the
    // statement once more.
    QString sql = QStringLiteral("SELECT COUNT(*)");
    // Example: sum fields qty and Money over columns Name, Qty give SELECT COUNT(*), SUM("Qty")
    // FROM (...) q with sumFields [qty]; Money, not a column, is skipped.
    for (const QString &field : m_sumFields) {
        for (const QString &name : fields) {
            if (name.compare(field, Qt::CaseInsensitive) == 0) {
                // Names are lowercased in the order of the SUM columns, so result column i + 1
                // belongs to sumFields[i].
                sumFields << name.toLower();
                sql += QStringLiteral(", SUM(%1)").arg(quoted(name));
                break;
            }
        }
    }
    return sql + fromResult();
}

void QueryModel::countApart()
{
    QStringList sumFields;
    m_counting = std::make_unique<BackgroundQuery>(m_db.config(), countSql(m_fields, sumFields), m_params);
    BackgroundQuery *query = m_counting.get();
    connect(query, &BackgroundQuery::finished, this, [this, query, sumFields] {
        // A count replaced by a newer one, or dropped, is ignored.
        if (m_counting.get() != query)
            return;
        m_counting.release()->deleteLater();    // it is still emitting
        if (query->error() || query->rows().isEmpty()) {
            // Counted here instead: the reason, if any, shows there.
            countNow();
            return;
        }
        const QVariantList row = query->rows().first();
        QHash<QString, QVariant> sums;
        for (int i = 0; i < sumFields.size(); ++i)
            sums.insert(sumFields.at(i), row.value(i + 1));
        // Column 0 is the count; sums follow in sumFields order.
        takeTotals(int64Value(row.value(0)), sums);
    });
    query->start();
}

void QueryModel::countNow()
{
    // Any background count is dropped; this count runs through m_db and returns when done.
    m_counting.reset();
    QHash<QString, QVariant> sums;
    try {
        takeTotals(countWithSums(m_fields, sums), sums);
    } catch (const DbError &error) {
        // The rows read so far stay; sums() tries again when asked.
        m_endSeen = true;
        // The rows shown stand as the total.
        m_total = m_shown;
        emit fetchFailed(error.message());
        emit totalsReady();
    }
}

void QueryModel::takeTotals(qint64 total, const QHash<QString, QVariant> &sums)
{
    m_sums = sums;
    // Rows grow to the total, or shrink when the result lost rows since they were shown: m_shown
    // 256 and total 200 remove rows 200 to 255.
    showRowsUpTo(total);
    if (total < m_shown) {
        beginRemoveRows({}, int(total), int(m_shown) - 1);
        m_shown = total;
        endRemoveRows();
    }
    m_total = total;
    m_endSeen = true;
    emit totalsReady();
}

void QueryModel::showRowsUpTo(qint64 end)
{
    // Only grows; shrinking is left to takeTotals.
    if (end <= m_shown)
        return;
    beginInsertRows({}, int(m_shown), int(end) - 1);
    m_shown = end;
    endInsertRows();
}

void QueryModel::reveal(int row)
{
    if (!m_windowed || row < m_shown)
        return;
    qsizetype held = 0;
    try {
        // held is how many rows from row on m_windows now holds, reading them if needed.
        held = m_windows.rowsFrom(row, windowReader());
    } catch (const DbError &error) {
        emit fetchFailed(error.message());
        return;
    }
    // A short window means the result ended: with 8192-row windows, row 8200 is 8 rows in, and
    // held 100 gives 108 < 8192, so the end is seen.
    if (row % m_windows.windowRows() + held < m_windows.windowRows())
        m_endSeen = true;
    if (held > 0)
        showRowsUpTo(row + held);
}

qint64 QueryModel::countWithSums(const QStringList &fields, QHash<QString, QVariant> &sums) const
{
    QStringList present;
    QSqlQuery query = m_db.exec(countSql(fields, present), m_params);
    // No row gives 0.
    if (!query.next())
        return 0;
    for (int i = 0; i < present.size(); ++i)
        sums.insert(present.at(i), query.value(i + 1));
    return int64Value(query.value(0));
}

int QueryModel::findRow(const QString &field, const QVariant &key)
{
    const int column = columnOf(field);
    // An unknown field or a NULL key finds nothing.
    if (column < 0 || key.isNull())
        return -1;
    auto holds = [&](int row) {
        const QVariant value = this->value(row, column);
        return !value.isNull() && !heldLess(value, key) && !heldLess(key, value);
    };
    if (m_windowed) {
        // The rows read first are looked at before asking (a current row on the first screen).
        const qsizetype held = qMin<qsizetype>(m_windows.heldFromStart(), m_shown);
        for (int row = 0; row < held; ++row) {
            if (holds(row))
                return row;
        }
        // The key binds after the statement's parameters; positions are numbered in the windows'
        // order, and the first row whose key equals it is asked for.
        QVariantList params = m_params;
        params << key;
        QString error;
        const int row = rowAtPosition(m_db,
                                      QStringLiteral("SELECT n FROM (SELECT %1 AS k, ROW_NUMBER() OVER (%2) AS n FROM (")
                                              .arg(quoted(fieldName(column)), windowOrder(m_sortField, m_sortOrder))
                                          + m_select + QStringLiteral(") sorted_rows) r WHERE k = ? ORDER BY n LIMIT 1"),
                                      params, error);
        if (!error.isEmpty())
            emit fetchFailed(error);
        if (row < 0)
            return -1;
        // reveal reads that row's window so holds can check the value there.
        reveal(row);
        if (holds(row))
            return row;
        // Equal keys of the statement's own order may number apart from the windows: look around.
    }
    // The fallback walks shown rows from the top, fetching more while the model can (SQLite
    // chunks; windowed only while counting).
    for (int row = 0;; ++row) {
        if (row >= rowCount()) {
            if (!canFetchMore())
                return -1;
            fetchMore();
            if (row >= rowCount())
                return -1;
        }
        if (holds(row))
            return row;
    }
}

bool QueryModel::showsText(int row, const QList<int> &columns, const QString &text) const
{
    for (int column : columns) {
        // Compared on the display text, rounding included, so a match is what the user sees.
        if (data(index(row, column)).toString().contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

int QueryModel::findShownText(const QString &text, const QList<int> &columns, int from, int to)
{
    // from is inclusive and to exclusive; a negative to means no end.
    if (text.isEmpty() || columns.isEmpty())
        return -1;
    if (m_windowed) {
        // A -1 from the database means not found and ends the search; only nullopt falls back to
        // scanning.
        if (const std::optional<int> row = findInDatabase(text, columns, from, to))
            return *row;
    }
    for (int row = qMax(0, from); to < 0 || row < to; ++row) {
        while (row >= rowCount()) {
            const int before = rowCount();
            if (canFetchMore())
                fetchMore();
            if (rowCount() == before)
                return -1;    // the end of the result, or reading failed (fetchFailed)
        }
        if (showsText(row, columns, text))
            return row;
    }
    return -1;
}

std::optional<int> QueryModel::findInDatabase(const QString &text, const QList<int> &columns, int from, int to)
{
    QList<ShownTextColumn> shown;
    for (int column : columns) {
        const int field = sourceField(column);
        if (field < 0)
            return std::nullopt;    // the row number is not in the statement
        shown << ShownTextColumn{quoted(m_fields.at(field)), m_types.value(field), columnDecimals(column)};
    }
    const std::optional<ShownTextCondition> condition = shownTextCondition(text, shown);
    // No condition could be built for these columns, so the caller scans instead.
    if (!condition)
        return std::nullopt;
    // ROW_NUMBER is 1-based, so row_position > next starts at row next and row_position <= to
    // stops before row to: from 10 searches rows 10 on.
    const QString sql = QStringLiteral("SELECT row_position FROM (SELECT ROW_NUMBER() OVER (%1) AS row_position, sorted_rows.* FROM (")
                            .arg(windowOrder(m_sortField, m_sortOrder))
                        + m_select + QStringLiteral(") sorted_rows) r WHERE row_position > ?")
                        + (to >= 0 ? QStringLiteral(" AND row_position <= ?") : QString()) + QStringLiteral(" AND ")
                        + condition->sql + QStringLiteral(" ORDER BY row_position LIMIT 1");
    const int windowRows = m_windows.windowRows();
    for (int next = qMax(0, from); to < 0 || next < to;) {
        QVariantList params = m_params;
        // Parameters in placeholder order: the statement's, then next, then to, then the
        // condition's.
        params << next;
        if (to >= 0)
            params << to;
        params << condition->params;
        QString error;
        const int row = rowAtPosition(m_db, sql, params, error);
        if (!error.isEmpty())
            emit fetchFailed(error);
        if (row < 0)
            return -1;
        reveal(row);
        // A candidate may show otherwise (a number the grid rounds the other way, equal keys of
        // the statement's own order numbered apart): the rest of its window is read already.
        const int end = qMin(row - row % windowRows + windowRows, rowCount());
        for (int candidate = row; candidate < end && (to < 0 || candidate < to); ++candidate) {
            if (showsText(candidate, columns, text))
                return candidate;
        }
        if (end <= row)
            return -1;    // the result shrank since it was counted
        // No row in that window showed the text; the search resumes after it.
        next = end;
    }
    return -1;
}

QList<QVariantList> QueryModel::readRows(int count)
{
    QList<QVariantList> rows;
    // Used for SQLite reads into m_rows; the offset is the number of rows held.
    if (m_atEnd)
        return rows;
    bool more = false;
    try {
        rows = readWindow(m_db, orderedSql(), m_params, m_rows.size(), count, more);
    } catch (const DbError &error) {
        emit fetchFailed(error.message());
    }
    // After a failure more stays false, so the end is marked and fetchMore stops asking.
    m_atEnd = !more;
    return rows;
}

RowWindows::Reader QueryModel::windowReader() const
{
    // Windows are read with orderedSql, the order that positions and sorting use; the reader
    // refers to this model.
    return [this](qsizetype offset, int count) {
        bool more = false;
        return readWindow(m_db, orderedSql(), m_params, offset, count, more);
    };
}

const QVariantList *QueryModel::windowRow(int row) const
{
    try {
        return m_windows.row(row, windowReader());
    } catch (const DbError &error) {
        // Told later: a view asking for a row while it paints must not open a message box.
        auto *self = const_cast<QueryModel *>(this);
        QMetaObject::invokeMethod(self, [self, message = error.message()] { emit self->fetchFailed(message); },
                                  Qt::QueuedConnection);
        return nullptr;
    }
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    if (m_windowed)
        return !parent.isValid() && m_counting && !m_endSeen;
    return !parent.isValid() && !m_atEnd;
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (m_windowed) {
        // Counting still: the next window shows its rows.
        if (canFetchMore(parent))
            reveal(int(m_shown));
        return;
    }
    if (parent.isValid() || m_atEnd)
        return;
    // Chunks grow with the rows held (nextWindow), between m_chunk and kMaxWindow.
    const QList<QVariantList> fresh = readRows(nextWindow(m_rows.size(), m_chunk));
    if (fresh.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    m_rows << fresh;
    endInsertRows();
}

void QueryModel::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

bool QueryModel::hasAllRows() const
{
    // Windowed: all rows are known only when the total fits one window.
    if (m_windowed)
        return m_total >= 0 && m_total <= m_windows.windowRows();
    return m_held || (hasResult() && m_atEnd);
}

qint64 QueryModel::totalRowCount() const
{
    // A background count still under way is dropped and the count runs now.
    if (m_windowed && m_counting)
        const_cast<QueryModel *>(this)->countNow();
    if (m_windowed)
        return m_total;
    if (m_atEnd)
        return m_rows.size();
    // SQLite before the end: counted once with COUNT(*) and kept until the next run resets
    // m_total.
    if (m_total < 0)
        m_total = int64Value(m_db.scalar(QStringLiteral("SELECT COUNT(*)") + fromResult(), m_params));
    return m_total;
}

QStringList QueryModel::fieldNames() const
{
    return m_rowNumbers ? QStringList{kRowNumberField} + m_fields : m_fields;
}

int QueryModel::sourceField(int column) const
{
    // With the row-number column on, column 0 gives -1 and column 3 gives field 2.
    const int field = m_rowNumbers ? column - 1 : column;
    return field >= 0 && field < m_fields.size() ? field : -1;
}

QString QueryModel::fieldName(int column) const
{
    if (m_rowNumbers && column == 0)
        return kRowNumberField;
    const int field = sourceField(column);
    return field < 0 ? QString() : m_fields.at(field);
}

int QueryModel::resultField(const QString &field) const
{
    // Case-insensitive; the first match wins.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int QueryModel::columnOf(const QString &field) const
{
    if (m_rowNumbers && field == kRowNumberField)
        return 0;
    const int at = resultField(field);
    return at < 0 ? -1 : at + (m_rowNumbers ? 1 : 0);
}

void QueryModel::setCaption(const QString &field, const QString &caption)
{
    // Keys are lowercased so captions match fields in any case.
    m_captions.insert(field.toLower(), caption);
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void QueryModel::setCaptions(const QHash<QString, QString> &captions)
{
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        m_captions.insert(it.key().toLower(), it.value());
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString QueryModel::caption(int column) const
{
    const QString name = fieldName(column);
    // Without a caption the field name is shown.
    return m_captions.value(name.toLower(), name);
}

void QueryModel::setHiddenFields(const QStringList &fields)
{
    m_hidden.clear();
    for (const QString &field : fields)
        m_hidden.insert(field.toLower());
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

bool QueryModel::isColumnHidden(int column) const
{
    // Hidden by name only; the column stays in the model for views to hide.
    return m_hidden.contains(fieldName(column).toLower());
}

void QueryModel::setDecimals(const DecimalSettings &decimals)
{
    m_decimals = decimals;
    // Only the text changes, so DisplayRole of every cell is announced.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void QueryModel::setFieldFormat(const QString &field, FieldFormat format)
{
    m_formats.insert(field.toLower(), format);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

std::optional<FieldFormat> QueryModel::fieldFormat(const QString &field) const
{
    const auto it = m_formats.constFind(field.toLower());
    return it == m_formats.cend() ? std::nullopt : std::optional<FieldFormat>(*it);
}

FieldFormat QueryModel::columnFormat(int column) const
{
    if (sourceField(column) < 0)
        return FieldFormat::None;
    const QString field = fieldName(column).toLower();
    // An explicit format wins; otherwise GridFieldFormat chooses from the field name. The
    // row-number column gets None.
    return m_formats.value(field, GridFieldFormat(field));
}

int QueryModel::columnDecimals(int column) const
{
    return decimalsFor(columnFormat(column), m_decimals);
}

bool QueryModel::isSortable(int column) const
{
    // Every column but the row-number one.
    return sourceField(column) >= 0;
}

void QueryModel::sort(int column, Qt::SortOrder order)
{
    if (!isSortable(column) || !hasResult())
        return;
    m_sortField = fieldName(column);
    m_sortOrder = order;
    // Held rows are sorted in memory; a statement is rerun in the new order without a recount.
    if (m_held)
        resortHeld();
    else
        run(false);
}

void QueryModel::setSort(const QString &field, Qt::SortOrder order)
{
    m_sortOrder = order;
    if (!hasResult()) {
        // Before any result the field is only remembered for the next setQuery, which drops it if
        // missing; the row-number field is never kept.
        m_sortField = field == kRowNumberField ? QString() : field;
        return;
    }
    const int at = resultField(field);
    // A field the result lacks is ignored, though the order is kept.
    if (at < 0)
        return;
    m_sortField = m_fields.at(at);
    if (m_held)
        resortHeld();
    else
        run(false);
}

QVariant QueryModel::value(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // The row-number column is row + 1 and never read from the statement.
    if (m_rowNumbers && column == 0)
        return row + 1;
    const int field = sourceField(column);
    if (field < 0)
        return {};
    if (!m_windowed)
        return m_rows.at(row).at(field);
    // A windowed value may read a whole window; a failed read gives an invalid value and a queued
    // fetchFailed.
    const QVariantList *values = windowRow(row);
    return values ? values->value(field) : QVariant();
}

QVariant QueryModel::value(int row, const QString &field) const
{
    const int column = columnOf(field);
    return column < 0 ? QVariant() : value(row, column);
}

QVariantList QueryModel::sums(const QStringList &fields) const
{
    if (fields.isEmpty() || !hasResult())
        return {};
    // Held rows are summed in memory.
    if (m_held) {
        QVariantList result;
        for (const QString &field : fields) {
            const int at = resultField(field);
            if (at < 0)
                throw DbError(QStringLiteral("找不到字段 %1").arg(field));
            result << heldSum(m_rows, at);
        }
        return result;
    }
    if (m_windowed) {
        // Windowed: sums that came with the count answer only when every asked field is among
        // them.
        QVariantList known;
        for (const QString &field : fields) {
            const auto it = m_sums.constFind(field.toLower());
            if (it == m_sums.cend())
                break;
            known << *it;
        }
        if (known.size() == fields.size())
            return known;
    }
    QStringList terms;
    for (const QString &field : fields) {
        const int at = resultField(field);
        if (at < 0)
            throw DbError(QStringLiteral("找不到字段 %1").arg(field));
        terms << QStringLiteral("SUM(%1)").arg(quoted(m_fields.at(at)));
    }
    // Otherwise one SUM statement over the result; no row gives NULLs.
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT ") + terms.join(QStringLiteral(", ")) + fromResult(), m_params);
    QVariantList result;
    const bool hasRow = query.next();
    for (int i = 0; i < fields.size(); ++i)
        result << (hasRow ? query.value(i) : QVariant());
    return result;
}

QList<QueryModel::Group> QueryModel::groups(const QString &groupField, const QStringList &sumFields) const
{
    const int groupAt = resultField(groupField);
    if (groupAt < 0 || !hasResult())
        return {};
    if (m_held) {
        QList<int> sumAt;
        for (const QString &field : sumFields) {
            sumAt << resultField(field);
            if (sumAt.last() < 0)
                throw DbError(QStringLiteral("找不到字段 %1").arg(field));
        }
        QList<QVariant> keys;
        for (const QVariantList &row : m_rows)
            keys << row.at(groupAt);
        // Sorting the keys brings equal ones together; each is taken once, when not equal to the
        // one before.
        std::stable_sort(keys.begin(), keys.end(), heldLess);
        QList<Group> result;
        for (int i = 0; i < keys.size(); ++i) {
            if (i > 0 && !heldLess(keys.at(i - 1), keys.at(i)))
                continue;
            const QList<QVariantList> rows = heldRowsWhere(groupAt, keys.at(i));
            Group g;
            g.key = keys.at(i);
            g.count = rows.size();
            for (int at : sumAt)
                g.sums << heldSum(rows, at);
            result << g;
        }
        return result;
    }
    const QString group = quoted(m_fields.at(groupAt));
    QString sql = QStringLiteral("SELECT ") + group + QStringLiteral(", COUNT(*)");
    for (const QString &field : sumFields) {
        const int at = resultField(field);
        if (at < 0)
            throw DbError(QStringLiteral("找不到字段 %1").arg(field));
        sql += QStringLiteral(", SUM(%1)").arg(quoted(m_fields.at(at)));
    }
    // Example: group Store with sum Qty gives SELECT "Store", COUNT(*), SUM("Qty") FROM (...) q
    // GROUP BY "Store" ORDER BY ..., the NULL group first.
    sql += fromResult() + QStringLiteral(" GROUP BY ") + group + orderBy(m_fields.at(groupAt), Qt::AscendingOrder);
    QSqlQuery query = m_db.exec(sql, m_params);
    QList<Group> result;
    while (query.next()) {
        Group g;
        g.key = query.value(0);
        g.count = int64Value(query.value(1));
        for (int i = 0; i < sumFields.size(); ++i)
            g.sums << query.value(2 + i);
        result << g;
    }
    return result;
}

std::unique_ptr<RowSource> QueryModel::openRows() const
{
    if (m_held)
        return std::make_unique<ListRowSource>(m_fields, m_rows);
    if (m_select.isEmpty())
        return std::make_unique<ListRowSource>(QStringList(), QList<QVariantList>());
    // totalRowCount may run a count before the rows are read.
    return openStatement(orderedSql(), m_params, totalRowCount());
}

std::unique_ptr<RowSource> QueryModel::openGroupRows(const QString &groupField, const QVariant &key) const
{
    const int groupAt = resultField(groupField);
    if (groupAt < 0 || !hasResult())
        return std::make_unique<ListRowSource>(m_fields, QList<QVariantList>());
    if (m_held)
        return std::make_unique<ListRowSource>(m_fields, heldRowsWhere(groupAt, key));
    const QString group = quoted(m_fields.at(groupAt));
    QString sql = QStringLiteral("SELECT *") + fromResult() + QStringLiteral(" WHERE ") + group;
    QVariantList params = m_params;
    // A NULL key needs IS NULL, since = ? never matches NULL.
    if (key.isNull()) {
        sql += QStringLiteral(" IS NULL");
    } else {
        sql += QStringLiteral(" = ?");
        params << key;
    }
    if (!m_sortField.isEmpty())
        sql += orderBy(m_sortField, m_sortOrder);
    return openStatement(sql, params, -1);
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Windowed views see m_shown rows, not what m_windows holds.
    return int(m_windowed ? m_shown : m_rows.size());
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_fields.isEmpty())
        return 0;
    // One more column when row numbers are on.
    return int(m_fields.size()) + (m_rowNumbers ? 1 : 0);
}

QVariant QueryModel::cellData(const QVariant &value, int decimals, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        return displayText(value, decimals);
    case Qt::EditRole:
    case RawValueRole:
        return value;
    case Qt::TextAlignmentRole: {
        // Numbers are right-aligned; text and other types left.
        const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
                            || value.typeId() == QMetaType::LongLong;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Decimals come from the column's format and the current DecimalSettings.
    return cellData(value(index.row(), index.column()), columnDecimals(index.column()), role);
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers keep the default.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return caption(section);
    // FieldNameRole gives the field behind a column, whatever its caption.
    if (role == FieldNameRole)
        return fieldName(section);
    return {};
}
