#pragma once
#include "reference/PartnerGroups.h"
#include <QTreeWidget>

// The group tree of the partner window (title "分组"). Groups can be renamed in place (F2) and
// dragged onto another group or onto empty space (top level); partner rows dragged from the list
// can be dropped onto a group. The tree only reports these gestures; the window asks the core
// and reloads the tree, so a refused move leaves the tree as it was.
class PartnerGroupTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit PartnerGroupTree(QWidget *parent = nullptr);

    // Rebuilds the tree, the given group current (the first group when it is gone). A group whose
    // parent is missing, or whose parents run in a circle, shows at the top level.
    void setGroups(const QList<PartnerGroup> &groups, int currentGroupId);
    int currentGroupId() const;       // 0 without groups
    int parentOf(int groupId) const;  // 0 for top level or unknown
    bool isEmpty() const { return topLevelItemCount() == 0; }
    QTreeWidgetItem *itemOf(int groupId) const;

    // The drag format of partner rows: their CustomerIDs.
    static QString partnerMimeType();
    static QMimeData *partnerMimeData(const QList<int> &customerIds);

signals:
    void groupDropped(int groupId, int targetGroupId);    // target 0: top level
    void partnersDropped(const QList<int> &customerIds, int targetGroupId);
    void groupRenamed(int groupId, const QString &name);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptsDrop(const QMimeData *mime, const QPoint &pos) const;
    int groupAt(const QPoint &pos) const;

    QHash<int, QTreeWidgetItem *> m_items;
    QHash<int, int> m_parents;
};
