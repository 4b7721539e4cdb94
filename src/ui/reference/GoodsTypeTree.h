#pragma once
#include "widgets/Prompter.h"
#include <QWidget>

class Database;
struct Session;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The goods-type tree of the catalogue with its tool bar and pop-up menu: 添加同级节点, 添加子节点,
// 重命名 (in place), 删除当前节点 (guarded) and 上移一级.
class GoodsTypeTree : public QWidget
{
    Q_OBJECT
public:
    GoodsTypeTree(Database &db, const Session &session, Prompter prompter, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    QTreeWidget *tree() const { return m_tree; }
    // The chosen type, 0 when none.
    int currentTypeId() const;
    QString currentTypeName() const;
    bool selectType(int typeId);
    int typeCount() const;
    // Reloads the tree keeping the chosen type.
    void reload();

    void addSibling();
    void addChild();
    void renameCurrent();
    void removeCurrent();
    void moveUp();
    // The pop-up submenu 将商品移动到: one item per type, a type with sub-types gets its own item
    // "父节点(" + caption + ")" last. chosen(typeId, caption) runs for the picked item.
    void fillMoveMenu(QMenu *menu, const std::function<void(int, const QString &)> &chosen) const;

signals:
    void currentTypeChanged(int typeId);
    // A type was added, renamed, deleted or moved.
    void typesChanged();

private:
    void onItemChanged(QTreeWidgetItem *item, int column);
    void afterChange(int selectId);
    void fillMoveItems(QMenu *menu, QTreeWidgetItem *parent, const std::function<void(int, const QString &)> &chosen) const;

    Database &m_db;
    const Session &m_session;
    Prompter m_prompter;
    QTreeWidget *m_tree;
    bool m_loading = false;
};
