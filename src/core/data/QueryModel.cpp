#include "QueryModel.h"
#include "Database.h"
#include <QSqlError>
#include <QSqlRecord>

namespace {

// Column names come from the result record of a statement written in code; quoting keeps names
// with any characters (Chinese aliases) intact on both engines.
QString quoted(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// NULLs first when ascending on both engines (they differ by default).
QString orderBy(const QString &field, Qt::SortOrder order)
{
    const QString direction = order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString();
    return QStringLiteral(" ORDER BY (CASE WHEN %1 IS NULL THEN 0 ELSE 1 END)%2, %1%2").arg(quoted(field), direction);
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

} // namespace

QueryModel::QueryModel(Database &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

QueryModel::~QueryModel() = default;

bool QueryModel::streamsResults() const
{
    // SQLite steps a statement row by row and lets other statements run meanwhile. A streaming
    // PostgreSQL result is dropped by the next statement on the connection, so there the whole
    // result is received at once and only turned into rows chunk by chunk.
    return m_db.dialect().isSqlite();
}

void QueryModel::setQuery(const QString &select, const QVariantList &params)
{
    m_select = select;
    m_params = params;
    if (m_sortField.isEmpty()) {
        run();
        return;
    }
    // The sort column may be missing from the new statement: the sort is dropped rather than
    // failing the search (a statement that fails on its own fails again). SQLite takes an unknown
    // quoted name for a text constant, so the result's columns are checked as well.
    try {
        run();
    } catch (const DbError &) {
        m_sortField.clear();
        run();
        return;
    }
    if (resultField(m_sortField) < 0) {
        m_sortField.clear();
        run();
    }
}

void QueryModel::refresh()
{
    if (!m_select.isEmpty())
        run();
}

void QueryModel::clear()
{
    m_select.clear();
    m_params.clear();
    dropResult();
}

void QueryModel::dropResult()
{
    beginResetModel();
    m_fields.clear();
    m_rows.clear();
    m_query.reset();
    m_atEnd = true;
    m_total = -1;
    endResetModel();
}

void QueryModel::setRowNumberColumn(bool on)
{
    beginResetModel();
    m_rowNumbers = on;
    endResetModel();
}

QString QueryModel::orderedSql() const
{
    if (m_sortField.isEmpty())
        return m_select;
    return QStringLiteral("SELECT * FROM (") + m_select + QStringLiteral(") q") + orderBy(m_sortField, m_sortOrder);
}

QString QueryModel::fromResult() const
{
    return QStringLiteral(" FROM (") + m_select + QStringLiteral(") q");
}

void QueryModel::run()
{
    std::unique_ptr<QSqlQuery> query;
    try {
        query = std::make_unique<QSqlQuery>(m_db.exec(orderedSql(), m_params, streamsResults()));
    } catch (...) {
        // A failed search leaves an empty grid, never the rows of an older statement.
        dropResult();
        throw;
    }
    beginResetModel();
    m_fields = recordNames(query->record());
    if (const int at = resultField(m_sortField); at >= 0)
        m_sortField = m_fields.at(at);
    m_query = std::move(query);
    m_rows.clear();
    m_atEnd = false;
    m_total = -1;
    m_rows = readRows(m_chunk);
    endResetModel();
    emit queryRan();
}

QList<QVariantList> QueryModel::readRows(int count)
{
    QList<QVariantList> rows;
    const int width = int(m_fields.size());
    while (rows.size() < count && !m_atEnd) {
        if (!m_query->next()) {
            if (m_query->lastError().isValid() && reopenAt(m_rows.size() + rows.size()))
                continue;
            if (m_query->lastError().isValid())
                emit fetchFailed(readError(*m_query));
            m_atEnd = true;
            m_query.reset();    // releases the statement (and SQLite's read snapshot)
            break;
        }
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i)
            row << normaliseDateText(m_query->value(i));
        rows << row;
    }
    return rows;
}

// A rollback on the same SQLite connection aborts open statements; the statement is run again
// and the rows already shown are skipped. Returns false when that fails too.
bool QueryModel::reopenAt(qsizetype skip)
{
    try {
        auto query = std::make_unique<QSqlQuery>(m_db.exec(orderedSql(), m_params, streamsResults()));
        for (qsizetype i = 0; i < skip; ++i) {
            if (!query->next())
                return false;
        }
        m_query = std::move(query);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    const QList<QVariantList> fresh = readRows(m_chunk);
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

qint64 QueryModel::totalRowCount() const
{
    if (m_atEnd)
        return m_rows.size();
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
    return m_hidden.contains(fieldName(column).toLower());
}

void QueryModel::setDecimals(const DecimalSettings &decimals)
{
    m_decimals = decimals;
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
    return m_formats.value(field, GridFieldFormat(field));
}

int QueryModel::columnDecimals(int column) const
{
    return decimalsFor(columnFormat(column), m_decimals);
}

bool QueryModel::isSortable(int column) const
{
    return sourceField(column) >= 0;
}

void QueryModel::sort(int column, Qt::SortOrder order)
{
    if (!isSortable(column) || m_select.isEmpty())
        return;
    m_sortField = fieldName(column);
    m_sortOrder = order;
    run();
}

void QueryModel::setSort(const QString &field, Qt::SortOrder order)
{
    m_sortOrder = order;
    if (m_select.isEmpty()) {
        m_sortField = field == kRowNumberField ? QString() : field;
        return;
    }
    const int at = resultField(field);
    if (at < 0)
        return;
    m_sortField = m_fields.at(at);
    run();
}

QVariant QueryModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    if (m_rowNumbers && column == 0)
        return row + 1;
    const int field = sourceField(column);
    return field < 0 ? QVariant() : m_rows.at(row).at(field);
}

QVariant QueryModel::value(int row, const QString &field) const
{
    const int column = columnOf(field);
    return column < 0 ? QVariant() : value(row, column);
}

QVariantList QueryModel::sums(const QStringList &fields) const
{
    if (fields.isEmpty() || m_select.isEmpty())
        return {};
    QStringList terms;
    for (const QString &field : fields) {
        const int at = resultField(field);
        if (at < 0)
            throw DbError(QStringLiteral("找不到字段 %1").arg(field));
        terms << QStringLiteral("SUM(%1)").arg(quoted(m_fields.at(at)));
    }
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
    if (groupAt < 0 || m_select.isEmpty())
        return {};
    const QString group = quoted(m_fields.at(groupAt));
    QString sql = QStringLiteral("SELECT ") + group + QStringLiteral(", COUNT(*)");
    for (const QString &field : sumFields) {
        const int at = resultField(field);
        if (at < 0)
            throw DbError(QStringLiteral("找不到字段 %1").arg(field));
        sql += QStringLiteral(", SUM(%1)").arg(quoted(m_fields.at(at)));
    }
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
    if (m_select.isEmpty())
        return std::make_unique<ListRowSource>(QStringList(), QList<QVariantList>());
    const qint64 count = totalRowCount();
    return std::make_unique<QueryRowSource>(m_db.exec(orderedSql(), m_params, streamsResults()), count);
}

std::unique_ptr<RowSource> QueryModel::openGroupRows(const QString &groupField, const QVariant &key) const
{
    const int groupAt = resultField(groupField);
    if (groupAt < 0 || m_select.isEmpty())
        return std::make_unique<ListRowSource>(m_fields, QList<QVariantList>());
    const QString group = quoted(m_fields.at(groupAt));
    QString sql = QStringLiteral("SELECT *") + fromResult() + QStringLiteral(" WHERE ") + group;
    QVariantList params = m_params;
    if (key.isNull()) {
        sql += QStringLiteral(" IS NULL");
    } else {
        sql += QStringLiteral(" = ?");
        params << key;
    }
    if (!m_sortField.isEmpty())
        sql += orderBy(m_sortField, m_sortOrder);
    return std::make_unique<QueryRowSource>(m_db.exec(sql, params, streamsResults()), -1);
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_fields.isEmpty())
        return 0;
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
    return cellData(value(index.row(), index.column()), columnDecimals(index.column()), role);
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return caption(section);
    if (role == FieldNameRole)
        return fieldName(section);
    return {};
}
