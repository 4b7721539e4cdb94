/*
 * Shows partner groups as a tree and turns in-place renames and drops into signals instead of
 * changing the tree itself. setGroups rebuilds the items from a flat list and keeps a map from id
 * to item and one from id to parent, which itemOf and parentOf read. A dragged group carries its
 * id in a private MIME format; partner rows use a second format, filled by partnerMimeData.
 * dropEvent decodes either format and emits groupDropped or partnersDropped with the group under
 * the cursor, where 0 means empty space.
 */
#include "PartnerGroupTree.h"
#include <QDataStream>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalBlocker>

namespace {
// Each item stores its group id under this role in column 0.
constexpr int kGroupIdRole = Qt::UserRole;
const QString kGroupMime = QStringLiteral("application/x-tessary-partner-group");

// Writes the list with QDataStream; decodeIds reads the same layout back.
QByteArray encodeIds(const QList<int> &ids)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << ids;
    return bytes;
}

QList<int> decodeIds(const QByteArray &bytes)
{
    QList<int> ids;
    QDataStream in(bytes);
    in >> ids;
    return ids;
}
} // namespace

PartnerGroupTree::PartnerGroupTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("Tree_Group"));
    setHeaderLabel(QStringLiteral("分组"));
    header()->setSectionResizeMode(QHeaderView::Stretch);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Any change to an item's data fires itemChanged, so an in-place rename reports the new text;
    // setGroups blocks signals, so a rebuild reports no renames.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        const int id = item->data(0, kGroupIdRole).toInt();
        emit groupRenamed(id, item->text(0));
    });
}

QString PartnerGroupTree::partnerMimeType()
{
    return QStringLiteral("application/x-tessary-partners");
}

QMimeData *PartnerGroupTree::partnerMimeData(const QList<int> &customerIds)
{
    auto *mime = new QMimeData;
    mime->setData(partnerMimeType(), encodeIds(customerIds));
    return mime;
}

void PartnerGroupTree::setGroups(const QList<PartnerGroup> &groups, int currentGroupId)
{
    // Signals stay blocked until the function returns, including through setCurrentItem below, so
    // a rebuild emits neither itemChanged nor currentItemChanged.
    const QSignalBlocker blocker(this);
    clear();
    m_items.clear();
    m_parents.clear();
    for (const PartnerGroup &g : groups) {
        auto *item = new QTreeWidgetItem(QStringList{g.name});
        item->setData(0, kGroupIdRole, g.groupId);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        m_items.insert(g.groupId, item);
        m_parents.insert(g.groupId, g.parentId);
    }
    // Attach level by level: a group joins once its parent is in the tree; what never joins (a
    // missing parent, a circle) goes to the top level.
    QList<PartnerGroup> pending = groups;
    QSet<int> placed;
    bool progress = true;
    // Example: A (id 1, parent 0), B (2, parent 3), C (3, parent 1). Pass one puts A at the top,
    // skips B because group 3 is not placed yet, then puts C under A. Pass two puts B under C. A
    // pass that places nothing ends the loop.
    while (!pending.isEmpty() && progress) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            // A parent id that is not in the list counts as top level straight away.
            const bool top = it->parentId == 0 || !m_items.contains(it->parentId);
            if (top || placed.contains(it->parentId)) {
                QTreeWidgetItem *item = m_items.value(it->groupId);
                if (top)
                    addTopLevelItem(item);
                else
                    m_items.value(it->parentId)->addChild(item);
                placed.insert(it->groupId);
                it = pending.erase(it);
                progress = true;
            } else {
                ++it;
            }
        }
    }
    // What is left here are groups whose parents form a circle, e.g. 4 under 5 and 5 under 4. They
    // go to the top level, and their recorded parent becomes 0 so parentOf matches what is shown.
    for (const PartnerGroup &g : std::as_const(pending)) {
        addTopLevelItem(m_items.value(g.groupId));
        m_parents[g.groupId] = 0;
    }
    expandAll();
    // An unknown id falls back to the first top-level item; with no groups that is nullptr, and
    // nothing becomes current.
    QTreeWidgetItem *current = m_items.value(currentGroupId, topLevelItem(0));
    if (current)
        setCurrentItem(current);
}

int PartnerGroupTree::currentGroupId() const
{
    return currentItem() ? currentItem()->data(0, kGroupIdRole).toInt() : 0;
}

int PartnerGroupTree::parentOf(int groupId) const
{
    // An unknown id gives 0, the same as a top-level group.
    return m_parents.value(groupId);
}

QTreeWidgetItem *PartnerGroupTree::itemOf(int groupId) const
{
    return m_items.value(groupId);
}

int PartnerGroupTree::groupAt(const QPoint &pos) const
{
    QTreeWidgetItem *item = itemAt(pos);
    // Empty space gives 0, which group drops treat as the top level.
    return item ? item->data(0, kGroupIdRole).toInt() : 0;
}

// Replaces the default drag so that only the current group's id travels, in the private format;
// with no current item no drag starts.
void PartnerGroupTree::startDrag(Qt::DropActions)
{
    const int id = currentGroupId();
    if (id == 0)
        return;
    auto *mime = new QMimeData;
    mime->setData(kGroupMime, encodeIds({id}));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

bool PartnerGroupTree::acceptsDrop(const QMimeData *mime, const QPoint &pos) const
{
    if (mime->hasFormat(kGroupMime))
        return true;    // onto a group, or onto empty space for the top level
    // Partner rows need a group under the cursor; dropping them on empty space is refused.
    return mime->hasFormat(partnerMimeType()) && groupAt(pos) != 0;
}

void PartnerGroupTree::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering accepts both formats so that move events follow, and those check the position.
    if (event->mimeData()->hasFormat(kGroupMime) || event->mimeData()->hasFormat(partnerMimeType()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PartnerGroupTree::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!acceptsDrop(event->mimeData(), pos)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void PartnerGroupTree::dropEvent(QDropEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QMimeData *mime = event->mimeData();
    if (!acceptsDrop(mime, pos)) {
        event->ignore();
        return;
    }
    // The base drop handling is not called, so items never move here; their positions change only
    // when setGroups runs again.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const int target = groupAt(pos);
    if (mime->hasFormat(kGroupMime)) {
        const QList<int> ids = decodeIds(mime->data(kGroupMime));
        // Only the first id is used; startDrag always puts exactly one id in.
        if (!ids.isEmpty())
            emit groupDropped(ids.first(), target);
    } else {
        // For partner drops the target is never 0, because acceptsDrop required a group under the
        // cursor.
        emit partnersDropped(decodeIds(mime->data(partnerMimeType())), target);
    }
}
