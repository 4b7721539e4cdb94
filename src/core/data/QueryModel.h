#pragma once
#include "RowSource.h"
#include "RowWindows.h"
#include "TextHelpers.h"
#include "app/AppContext.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <memory>
#include <optional>

class BackgroundQuery;
class Database;

// A read-only table over one SELECT with bound parameters; results of any size open at once. No
// statement stays open between two reads: every read is a window (LIMIT/OFFSET) read to its end,
// so a long list neither pins an old SQLite snapshot nor holds a PostgreSQL transaction, and every
// search shows the data as they are now. On SQLite rows are fetched on as a view scrolls
// (canFetchMore/fetchMore), which is fast there. On PostgreSQL, where every statement is a round
// trip to the server and receiving a whole long result takes long, the model is windowed: rowCount()
// is the whole result's (counted by the database) and a row's window is read when the row is first
// asked for, so a view can jump anywhere. A grid's model (setTotalsApart) shows a long result's
// first window before its count and sums are known: they are read meanwhile on a connection of
// their own. Column 0 is the
// computed row number "序号" unless switched off. Sorting re-runs the statement with ORDER BY on
// one of the result's own columns; sums and counts are computed by the database over the whole
// result, fetched or not.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static inline const QString kRowNumberField = QStringLiteral("序号");

    explicit QueryModel(Database &db, QObject *parent = nullptr);
    ~QueryModel() override;

    // Runs the statement (no ORDER BY needed; a header sort adds one). Throws DbError. A sort
    // chosen before stays when its column is still in the result.
    void setQuery(const QString &select, const QVariantList &params = {});
    // The same, with a statement giving the same rows in the same order (a unique key last in
    // its ORDER BY) whose first rows come without the work of the whole result, e.g. without
    // summing every row first: a windowed list reads its first rows in its own order from it.
    void setQuery(const QString &select, const QVariantList &params, const QString &firstRowsSelect,
                  const QVariantList &firstRowsParams);
    // Shows a result read elsewhere (a statement run apart from the window): sorting, sums,
    // groups and rows then work on these rows in memory. A sort chosen before stays.
    void setRows(const QStringList &fields, const QList<QVariantList> &rows);
    // A statement or held rows are shown (even when they are no rows).
    bool hasResult() const { return !m_select.isEmpty() || m_held; }
    // Runs the current statement again (after changes in the database); held rows stay as they are.
    void refresh();
    // Drops the statement and all rows.
    void clear();
    // No result yet, but these columns under their captions: a screen that waits for its
    // search shows what it will list. hasResult() stays false.
    void showColumns(const QStringList &fields);
    const QString &selectSql() const { return m_select; }
    const QVariantList &params() const { return m_params; }

    void setRowNumberColumn(bool on);    // before setQuery
    bool hasRowNumberColumn() const { return m_rowNumbers; }

    // Columns, addressed by field name (case-insensitive).
    QStringList fieldNames() const;       // in column order, "序号" first when shown
    QString fieldName(int column) const;
    int columnOf(const QString &field) const;    // -1 when absent
    void setCaption(const QString &field, const QString &caption);
    void setCaptions(const QHash<QString, QString> &captions);
    QString caption(int column) const;
    // Hidden columns stay readable (ids a screen needs) but no view shows them.
    void setHiddenFields(const QStringList &fields);
    bool isColumnHidden(int column) const;

    // Display formats of numeric columns follow the field name and these decimals.
    void setDecimals(const DecimalSettings &decimals);
    const DecimalSettings &decimals() const { return m_decimals; }
    // A format for a field whose name the rule does not recognise (e.g. quantities named StockIn).
    void setFieldFormat(const QString &field, FieldFormat format);
    std::optional<FieldFormat> fieldFormat(const QString &field) const;    // the one set, if any
    FieldFormat columnFormat(int column) const;
    int columnDecimals(int column) const;    // -1 when the column has no fixed format

    // Sorting on a result column; "序号" and unknown columns are not sortable.
    bool isSortable(int column) const;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Chooses the sort by field name; applied now when a statement is set, else at setQuery.
    void setSort(const QString &field, Qt::SortOrder order);
    QString sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Lazy fetching: on SQLite the first read gives chunkSize rows (256) and later windows grow
    // with the rows already read (up to 8,192), so reading a long list to its end takes few
    // statements. On PostgreSQL every window has 2,048 rows, or chunkSize rows once it is set.
    void setChunkSize(int rows) { m_chunk = m_window = qMax(1, rows); }
    int chunkSize() const { return m_chunk; }
    // The statement's rows are addressable at once and read window by window when asked for.
    bool isWindowed() const { return m_windowed; }
    // Every row of the result is in memory (a screen may total them itself).
    bool hasAllRows() const;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    void fetchAll();
    // Rows held in memory.
    int fetchedRowCount() const { return int(m_windowed ? m_windows.heldRows() : m_rows.size()); }
    // All rows of the result, fetched or not (one COUNT query per run, then remembered).
    qint64 totalRowCount() const;

    // A new statement whose result is longer than a window is shown from its first window at
    // once; its row count and footer sums (setSumFields) are read meanwhile by a statement on a
    // connection of its own (PostgreSQL, outside a transaction). Until they arrive rowCount() is
    // the rows read so far and grows with fetchMore, totalsPending() is true, and totalRowCount()
    // and sums() read what they need at once; totalsReady() follows their arrival. Off by default:
    // a grid turns it on, a one-shot reader (export, command line) does not need it.
    void setTotalsApart(bool on) { m_totalsApart = on; }
    bool totalsPending() const { return m_counting != nullptr; }

    // Values as read (dates as QDateTime on both engines); row and column of this model. A
    // windowed model reads the row's window when it is not held; a failed read gives empty values
    // and fetchFailed once control returns to the event loop.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;

    // The first row whose field holds key, or -1. Forward reading fetches on until it is found; a
    // windowed model asks the database for its position, so a row far down costs one statement
    // and one window. A failed read ends the search as fetchMore's do (fetchFailed).
    int findRow(const QString &field, const QVariant &key);

    // The first row in [from, to) (to < 0: to the end) one of whose columns shows text as data()
    // does, ignoring case; -1 when none. Forward reading fetches on as it goes; a windowed model
    // asks the database for the next candidate in the list's order and reads only its window.
    int findShownText(const QString &text, const QList<int> &columns, int from, int to = -1);
    bool showsText(int row, const QList<int> &columns, const QString &text) const;

    // Sums of numeric columns over the whole result, in the order asked. Throws DbError.
    // setSumFields names the sums a footer shows: a windowed model reads them with its count, in
    // one statement, and answers sums() for them without another.
    QVariantList sums(const QStringList &fields) const;
    void setSumFields(const QStringList &fields) { m_sumFields = fields; }

    struct Group
    {
        QVariant key;
        qint64 count = 0;
        QVariantList sums;    // in the order of sumFields
    };
    // One entry per distinct value of groupField, ordered by it, with row counts and sums.
    QList<Group> groups(const QString &groupField, const QStringList &sumFields) const;
    // The whole result in the current order, or only the rows whose groupField equals key.
    // Field names are the result's own (no "序号"). Throws DbError.
    std::unique_ptr<RowSource> openRows() const;
    std::unique_ptr<RowSource> openGroupRows(const QString &groupField, const QVariant &key) const;
    // Every row of a statement through one forward-only read, without windows or a count: for a
    // one-shot export that keeps the connection to itself meanwhile (the command line).
    static std::unique_ptr<RowSource> streamRows(const Database &db, const QString &sql, const QVariantList &params);

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Qt::UserRole of data() gives the raw value; of headerData() the field name.
    static constexpr int RawValueRole = Qt::UserRole;
    static constexpr int FieldNameRole = Qt::UserRole;
    // What a cell holding value shows for role (shared with views that regroup these rows).
    static QVariant cellData(const QVariant &value, int decimals, int role);

signals:
    // A statement ran (new columns, new sort, refreshed rows).
    void queryRan();
    // Reading further rows failed; the rows fetched so far stay.
    void fetchFailed(const QString &message);
    // The row count and the footer sums read apart (setTotalsApart) are known now.
    void totalsReady();

private:
    // recount false: only the order changed, the windowed total stays. apart: a new statement
    // whose count and sums may come later (setTotalsApart).
    void run(bool recount = true, bool apart = false);
    const QVariantList *windowRow(int row) const;
    RowWindows::Reader windowReader() const;
    QString countSql(const QStringList &fields, QStringList &sumFields) const;
    qint64 countWithSums(const QStringList &fields, QHash<QString, QVariant> &sums) const;
    void countApart();
    void countNow();
    void takeTotals(qint64 total, const QHash<QString, QVariant> &sums);
    void showRowsUpTo(qint64 end);
    void reveal(int row);
    std::optional<int> findInDatabase(const QString &text, const QList<int> &columns, int from, int to);
    void dropResult();   // an empty model that keeps its statement
    QList<QVariantList> readRows(int count);
    QString orderedSql() const;
    QString fromResult() const;    // " FROM (select) q"
    int sourceField(int column) const;    // index in the result record, -1 for "序号"
    int resultField(const QString &field) const;
    bool readsInWindows() const;
    void sortHeld();
    void resortHeld();    // sortHeld with the view told
    QList<QVariantList> heldRowsWhere(int field, const QVariant &key) const;
    std::unique_ptr<RowSource> openStatement(const QString &sql, const QVariantList &params, qint64 countHint) const;

    Database &m_db;
    QString m_select;
    QVariantList m_params;
    QString m_firstSelect;                 // see setQuery
    QVariantList m_firstParams;
    bool m_rowNumbers = true;
    QStringList m_fields;                  // the result's own columns
    QHash<QString, QString> m_captions;    // lower-case field name -> caption
    QSet<QString> m_hidden;                // lower-case field names
    DecimalSettings m_decimals;
    QHash<QString, FieldFormat> m_formats;    // lower-case field name -> format set by the screen
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_chunk = 256;
    int m_window = 2048;
    QList<QVariantList> m_rows;            // forward reading: the rows read so far
    bool m_windowed = false;
    mutable RowWindows m_windows;          // windowed: the rows last read
    qint64 m_shown = 0;                    // windowed: the rows a view sees (all once counted)
    bool m_endSeen = false;                // windowed: a window short of full was read
    bool m_totalsApart = false;
    std::unique_ptr<BackgroundQuery> m_counting;    // the count and sums under way
    QList<QMetaType::Type> m_types;        // the result's column types
    QStringList m_sumFields;
    QHash<QString, QVariant> m_sums;       // windowed: lower-case field -> sum read with the count
    bool m_atEnd = true;
    mutable qint64 m_total = -1;
    bool m_held = false;                   // m_rows came from setRows
};
