#pragma once
#include "data/QueryModel.h"
#include <QAbstractItemModel>
#include <QPointer>
#include <memory>

// The rows of a QueryModel grouped by one column: one header row per value with its row count
// and the sums of the footer's sum columns, the group's rows below it, read when it is expanded.
// Columns are the query model's, so one header layout serves both views.
class GroupModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit GroupModel(QObject *parent = nullptr);
    ~GroupModel() override;

    // Reads the groups now (throws DbError); an empty field or no source empties the model.
    void setGrouping(QueryModel *source, const QString &groupField, const QStringList &sumFields);
    QString groupField() const { return m_groupField; }
    int groupCount() const { return int(m_groups.size()); }
    QString groupTitle(int group) const;
    // Texts after the group's value, each with %1 for the row count (empty field) or the group's
    // sum of a field; none: the row count in brackets.
    void setSummaryTexts(QList<std::pair<QString, QString>> texts) { m_summaryTexts = std::move(texts); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void fetchFailed(const QString &message);

private:
    struct GroupRows;
    QVariant groupData(int group, int column, int role) const;
    QVariant rowData(const GroupRows &group, int row, int column, int role) const;

    QPointer<QueryModel> m_source;
    QString m_groupField;
    QStringList m_sumFields;
    QList<std::pair<QString, QString>> m_summaryTexts;
    std::vector<std::unique_ptr<GroupRows>> m_groups;
};
