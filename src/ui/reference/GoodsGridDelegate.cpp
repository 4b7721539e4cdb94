/*
 * An item delegate that colours flagged rows and draws thumbnails in the HasPic column, loading
 * pictures lazily. paint looks up the goods id in m_cache; a miss adds the id to m_pending and
 * queues one zero-delay loadPending. loadPending reads all pending ids in one GoodsPictureStore
 * call, caches every result, null pixmaps included, and repaints the viewport. A model reset
 * empties both, so pictures are read again after a reload.
 */
#include "GoodsGridDelegate.h"
#include "data/QueryModel.h"
#include "reference/GoodsCatalog.h"
#include "reference/GoodsPictureStore.h"
#include <QAbstractItemView>
#include <QPainter>
#include <QTimer>

GoodsGridDelegate::GoodsGridDelegate(Database &db, QueryModel *model, QAbstractItemView *view)
    : QStyledItemDelegate(view), m_db(db), m_model(model), m_view(view)
{
    // m_loadQueued is not reset here; a load queued before the reset still runs, finds m_pending
    // empty and returns.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_cache.clear();
        m_pending.clear();
    });
}

bool GoodsGridDelegate::isPictureColumn(int column) const
{
    // The column is matched by field name, ignoring case, so it works wherever HasPic sits in the
    // query.
    return m_model->fieldName(column).compare(QLatin1String("HasPic"), Qt::CaseInsensitive) == 0;
}

void GoodsGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Flag-1 rows get the FlagColor brush only while unselected, so the selection highlight still
    // shows.
    if (intValue(m_model->value(index.row(), QStringLiteral("Flag"))) == 1 && !(option->state & QStyle::State_Selected))
        option->backgroundBrush = GoodsCatalog::flagColor(textValue(m_model->value(index.row(), QStringLiteral("FlagColor"))));
    // Picture cells lose their text so the HasPic value is not drawn under the thumbnail.
    if (isPictureColumn(index.column()))
        option->text.clear();
}

void GoodsGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // The base paint has already drawn the background and selection; only cells whose HasPic is 1
    // get a picture on top.
    if (!isPictureColumn(index.column()) || intValue(m_model->value(index.row(), index.column())) != 1)
        return;
    const int goodsId = intValue(m_model->value(index.row(), QStringLiteral("GoodsID")));
    const auto cached = m_cache.constFind(goodsId);
    // paint is const, so the cache, the pending set and the flag are mutable and the timer needs a
    // const_cast. The cell stays blank until loadPending repaints it.
    if (cached == m_cache.cend()) {
        m_pending.insert(goodsId);
        // The flag allows one queued load however many cells miss. For example, 20 visible rows
        // with pictures lead to a single thumbnails call for 20 ids.
        if (!m_loadQueued) {
            m_loadQueued = true;
            QTimer::singleShot(0, const_cast<GoodsGridDelegate *>(this), &GoodsGridDelegate::loadPending);
        }
        return;
    }
    const QPixmap &thumb = *cached;
    // A null pixmap is cached for a goods whose thumbnail could not be read or decoded, so it is
    // not requested again.
    if (thumb.isNull())
        return;
    const QRect cell = option.rect;
    // The thumbnail fits the cell less a 2-pixel margin, keeps its aspect ratio and is never
    // enlarged. A 48x48 thumbnail in a 100x52 cell stays 48x48; a 96x48 one in a 60x52 cell
    // becomes 58x29.
    const QSize size = thumb.size().scaled(cell.size() - QSize(2, 2), Qt::KeepAspectRatio).boundedTo(thumb.size());
    painter->drawPixmap(QRect(cell.center() - QPoint(size.width() / 2, size.height() / 2), size), thumb);
}

QSize GoodsGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (isPictureColumn(index.column()))
        return QSize(kRowHeight, kRowHeight);
    return QStyledItemDelegate::sizeHint(option, index);
}

void GoodsGridDelegate::loadPending()
{
    // Cleared first, so paints caused by the update below can queue the next batch.
    m_loadQueued = false;
    if (m_pending.isEmpty())
        return;
    // The ids are taken out before the read, so misses found while repainting form a new batch
    // instead of being lost.
    const QList<int> ids(m_pending.cbegin(), m_pending.cend());
    m_pending.clear();
    QHash<int, QByteArray> bytes;
    try {
        bytes = GoodsPictureStore::thumbnails(m_db, ids);
    } catch (const DbError &) {
        // A picture that cannot be read stays blank; the list itself works on.
    }
    // Every requested id is cached, even one missing from bytes: value() gives an empty array,
    // loadFromData fails and a null pixmap is stored.
    for (int id : ids) {
        QPixmap pixmap;
        pixmap.loadFromData(bytes.value(id));
        m_cache.insert(id, pixmap);
    }
    // One viewport update repaints all visible cells, now served from the cache.
    m_view->viewport()->update();
}
