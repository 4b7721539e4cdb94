#pragma once
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>

class Database;
class QueryModel;
class QAbstractItemView;

// Paints the goods list: the 图片 column (HasPic) as the goods's 48 x 48 thumbnail and the rows
// marked with a colour (Flag 1) in their FlagColor while not selected. Thumbnails are read only
// for rows that are painted, a batch per paint pass, and kept until the list is reloaded.
class GoodsGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;

    GoodsGridDelegate(Database &db, QueryModel *model, QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // How many thumbnails were read from the database since the last reload.
    int loadedThumbnails() const { return int(m_cache.size()); }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void loadPending();
    bool isPictureColumn(int column) const;

    Database &m_db;
    QueryModel *m_model;
    QAbstractItemView *m_view;
    mutable QHash<int, QPixmap> m_cache;
    mutable QSet<int> m_pending;
    mutable bool m_loadQueued = false;
};
