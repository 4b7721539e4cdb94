/*
 * Shows a QueryModel's rows as a two-level tree, one top-level row per value of a chosen column
 * with that group's own rows under it. setGrouping reads all groups in one call. A group's rows
 * are read only when a view asks for them through fetchMore, at most 256 rows per call, from a row
 * source the group opens the first time. The internal id of an index gives its level: 0 for a
 * group row, and the group's position plus one for a child row, so parent() can find the group
 * with no pointers. data sends group rows to groupData (title, sums, colour) and child rows to
 * rowData, which formats them through QueryModel::cellData.
 */
#include "GroupModel.h"
#include "GridStyle.h"
#include <QBrush>

// A group's own rows, read from the database in chunks when the group is expanded.
struct GroupModel::GroupRows
{
    QueryModel::Group group;
    // Opened by the first fetchMore of the group and released once it runs out or throws.
    std::unique_ptr<RowSource> source;
    QList<QVariantList> rows;
    // Once set, canFetchMore answers false for this group until setGrouping builds the list again.
    bool atEnd = false;
};

namespace {
// For example, the rows of group 3 carry id 4, and parent() subtracts 1 to get back to group row
// 3.
constexpr quintptr kTopLevel = 0;    // internal id of group rows; child rows carry group + 1
constexpr int kChunk = 256;
}

GroupModel::GroupModel(QObject *parent) : QAbstractItemModel(parent) {}

GroupModel::~GroupModel() = default;

void GroupModel::setGrouping(QueryModel *source, const QString &groupField, const QStringList &sumFields)
{
    // The groups are read before beginResetModel, so if groups() throws a DbError the model and
    // its views stay as they were.
    QList<QueryModel::Group> groups;
    if (source && !groupField.isEmpty())
        groups = source->groups(groupField, sumFields);
    beginResetModel();
    m_source = source;
    m_groupField = groupField;
    m_sumFields = sumFields;
    // Clearing drops every group's fetched rows and any open row source with them.
    m_groups.clear();
    for (const QueryModel::Group &g : groups) {
        auto rows = std::make_unique<GroupRows>();
        rows->group = g;
        m_groups.push_back(std::move(rows));
    }
    endResetModel();
}

QString GroupModel::groupTitle(int group) const
{
    if (!m_source || group < 0 || group >= groupCount())
        return {};
    const QueryModel::Group &g = m_groups.at(size_t(group))->group;
    const int column = m_source->columnOf(m_groupField);
    const QString key = displayText(normaliseDateText(g.key), m_source->columnDecimals(column));
    // With no summary texts the title is "caption：key (count)", for example "(12)" for a group of
    // 12 rows.
    if (m_summaryTexts.isEmpty())
        return QStringLiteral("%1：%2 (%3)").arg(m_source->caption(column), key).arg(g.count);
    QString title = QStringLiteral("%1：%2").arg(m_source->caption(column), key);
    // Each text's %1 is filled in three ways: an empty field gives the row count, a field listed
    // in m_sumFields gives the sum at that list position, and any other field gives empty text.
    // For example, with sumFields ["qty", "amount"], "amount" gives sumAt 1 and reads g.sums[1].
    for (const auto &[field, text] : m_summaryTexts) {
        const int sumAt = int(m_sumFields.indexOf(field));
        const QString value = field.isEmpty() ? QString::number(g.count)
                              : sumAt >= 0    ? displayText(g.sums.value(sumAt), m_source->columnDecimals(m_source->columnOf(field)))
                                              : QString();
        title += QStringLiteral("  ") + text.arg(value);
    }
    return title;
}

QModelIndex GroupModel::index(int row, int column, const QModelIndex &parent) const
{
    // Because this checks columnCount, a model with no source yields no valid index at all.
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    if (!parent.isValid())
        return row < groupCount() ? createIndex(row, column, kTopLevel) : QModelIndex();
    // A child row never has children of its own.
    if (parent.internalId() != kTopLevel)
        return {};
    const GroupRows &g = *m_groups.at(size_t(parent.row()));
    // Only rows that have already been fetched can be addressed.
    return row < g.rows.size() ? createIndex(row, column, quintptr(parent.row()) + 1) : QModelIndex();
}

QModelIndex GroupModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kTopLevel)
        return {};
    // The group row is always returned in column 0, the column that rowCount and fetchMore hang
    // children under.
    return createIndex(int(child.internalId() - 1), 0, kTopLevel);
}

int GroupModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return groupCount();
    // Only column 0 of a group row reports children, which matches the column 0 parent that
    // parent() returns.
    if (parent.internalId() != kTopLevel || parent.column() != 0)
        return 0;
    return int(m_groups.at(size_t(parent.row()))->rows.size());
}

int GroupModel::columnCount(const QModelIndex &) const
{
    return m_source ? m_source->columnCount() : 0;
}

bool GroupModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return groupCount() > 0;
    // This uses the group's count instead of its fetched rows, so a view shows an expander before
    // anything is read, and expanding it leads to canFetchMore and fetchMore.
    return parent.internalId() == kTopLevel && parent.column() == 0
           && m_groups.at(size_t(parent.row()))->group.count > 0;
}

bool GroupModel::canFetchMore(const QModelIndex &parent) const
{
    return parent.isValid() && parent.internalId() == kTopLevel && !m_groups.at(size_t(parent.row()))->atEnd;
}

void GroupModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent) || !m_source)
        return;
    GroupRows &g = *m_groups.at(size_t(parent.row()));
    // Rows are first gathered in a local list so the insert is announced once with the final size
    // of the chunk.
    QList<QVariantList> fresh;
    try {
        if (!g.source)
            g.source = m_source->openGroupRows(m_groupField, g.group.key);
        const int width = int(g.source->fieldNames().size());
        // For example, a group of 600 rows takes three fetches: 256, 256 and then 88, and the
        // third one reaches the end and marks atEnd.
        while (fresh.size() < kChunk) {
            if (!g.source->next()) {
                g.atEnd = true;
                g.source.reset();
                break;
            }
            QVariantList row;
            for (int i = 0; i < width; ++i)
                row << g.source->value(i);
            fresh << row;
        }
    } catch (const DbError &error) {
        g.atEnd = true;
        g.source.reset();
        emit fetchFailed(error.message());
    }
    if (fresh.isEmpty())
        return;
    const int first = int(g.rows.size());
    // The parent is moved to column 0 because children hang only under that column.
    beginInsertRows(parent.sibling(parent.row(), 0), first, first + int(fresh.size()) - 1);
    g.rows << fresh;
    endInsertRows();
}

QVariant GroupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    if (index.internalId() == kTopLevel)
        return groupData(index.row(), index.column(), role);
    return rowData(*m_groups.at(size_t(index.internalId() - 1)), index.row(), index.column(), role);
}

QVariant GroupModel::groupData(int group, int column, int role) const
{
    // This brush is returned for every column of a group row.
    if (role == Qt::BackgroundRole)
        return QBrush(GridStyle::groupRowColor());
    const QueryModel::Group &g = m_groups.at(size_t(group))->group;
    if (role == Qt::DisplayRole) {
        if (column == 0)
            return groupTitle(group);
        // A column other than 0 shows a value only when its field is one of the sum fields.
        const int sumAt = int(m_sumFields.indexOf(m_source->fieldName(column)));
        if (sumAt >= 0)
            return displayText(g.sums.value(sumAt), m_source->columnDecimals(column));
        return {};
    }
    if (role == Qt::TextAlignmentRole && column > 0)
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
    return {};
}

QVariant GroupModel::rowData(const GroupRows &group, int row, int column, int role) const
{
    // When the source has a row-number column, column 0 shows row + 1 and every stored value
    // shifts left by one, so column 3 reads field 2. The numbering starts again at 1 in each
    // group.
    const bool rowNumber = m_source->hasRowNumberColumn() && column == 0;
    const int field = m_source->hasRowNumberColumn() ? column - 1 : column;
    const QVariant value = rowNumber ? QVariant(row + 1) : group.rows.at(row).value(field);
    // Decimals are looked up by the model column, not by the shifted field position.
    return QueryModel::cellData(value, m_source->columnDecimals(column), role);
}

QVariant GroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Headers are taken from the source, so the grouped view and the flat view share one header
    // layout.
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}
