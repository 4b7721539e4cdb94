/*
 * Shows the goods-type hierarchy from GoodsTypes as an editable tree and edits it in place. Each
 * item keeps its type id in a data role. reload rebuilds the whole tree from the flat node list.
 * Every edit (add, rename, delete, move up) goes through GoodsTypes, and afterChange then reloads,
 * reselects and emits typesChanged. The m_loading flag mutes the tree's own change signals while
 * items are being built or restored, so only user edits reach onItemChanged. fillMoveMenu turns
 * the current tree into nested menus for choosing a target type.
 */
#include "GoodsTypeTree.h"
#include "app/GlyphIcon.h"
#include "data/Database.h"
#include "reference/GoodsTypes.h"
#include <QAction>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kIdRole = Qt::UserRole;
// A null item, or one without an id, gives 0, which the whole class treats as "no type".
int idOf(const QTreeWidgetItem *item) { return item ? item->data(0, kIdRole).toInt() : 0; }
}

GoodsTypeTree::GoodsTypeTree(Database &db, const Session &session, Prompter prompter, QWidget *parent)
    : QWidget(parent), m_db(db), m_session(session), m_prompter(std::move(prompter))
{
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("TV_GoodsType"));
    m_tree->setHeaderLabel(QStringLiteral("商品分类"));
    m_tree->header()->hide();
    // F2 or a click on the selected item starts a rename, which onItemChanged then stores.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The text actions that add puts on the tree make up its right-click menu.
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("TypeToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(20, 20));
    // The buttons show only icons, so their tool tips name the letter.
    const auto add = [&](const QString &text, char letter, const QString &name, const QString &menuName,
                         void (GoodsTypeTree::*slot)(), const QString &glyph, const QColor &colour) {
        // Each command gets an icon button and a context-menu action, both tied to the same slot.
        // Example: 添加子节点 with 'C' gives the button text "添加子节点(&C)" and the tip "添加子节点 (Alt+C)".
        QAction *button = bar->addAction(GlyphIcon(glyph, colour), QStringLiteral("%1(&%2)").arg(text).arg(QLatin1Char(letter)));
        button->setObjectName(name);
        button->setToolTip(QStringLiteral("%1 (Alt+%2)").arg(text).arg(QLatin1Char(letter)));
        connect(button, &QAction::triggered, this, slot);
        auto *item = new QAction(text, m_tree);
        item->setObjectName(menuName);
        connect(item, &QAction::triggered, this, slot);
        m_tree->addAction(item);
    };
    add(QStringLiteral("添加同级节点"), 'G', QStringLiteral("TB_AddSibling"), QStringLiteral("N_AddSibling"), &GoodsTypeTree::addSibling,
        QStringLiteral("同"), QColor(0x2a, 0xa1, 0x98));
    add(QStringLiteral("添加子节点"), 'C', QStringLiteral("TB_AddChild"), QStringLiteral("N_AddChild"), &GoodsTypeTree::addChild,
        QStringLiteral("子"), QColor(0x26, 0x8b, 0xd2));
    add(QStringLiteral("重命名"), 'M', QStringLiteral("TB_Rename"), QStringLiteral("N_Rename"), &GoodsTypeTree::renameCurrent,
        QStringLiteral("名"), QColor(0x85, 0x99, 0x00));
    add(QStringLiteral("删除当前节点"), 'R', QStringLiteral("TB_DeleteType"), QStringLiteral("N_DeleteType"), &GoodsTypeTree::removeCurrent,
        QStringLiteral("删"), QColor(0xdc, 0x32, 0x2f));
    add(QStringLiteral("上移一级"), 'U', QStringLiteral("TB_MoveUp"), QStringLiteral("N_MoveUp"), &GoodsTypeTree::moveUp,
        QStringLiteral("上"), QColor(0x6c, 0x71, 0xc4));
    // Index 3 is the delete action because of the order of the add calls above; reordering them
    // changes which entry is renamed here.
    m_tree->actions().at(3)->setText(QStringLiteral("删除节点"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_tree, 1);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_loading)
            emit currentTypeChanged(idOf(item));
    });
    connect(m_tree, &QTreeWidget::itemChanged, this, &GoodsTypeTree::onItemChanged);
    reload();
}

int GoodsTypeTree::currentTypeId() const
{
    return idOf(m_tree->currentItem());
}

QString GoodsTypeTree::currentTypeName() const
{
    return m_tree->currentItem() ? m_tree->currentItem()->text(0) : QString();
}

int GoodsTypeTree::typeCount() const
{
    int count = 0;
    // Items at every depth are counted.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        ++count;
    return count;
}

// The search is depth-first and takes the first match. Through currentItemChanged it also emits
// currentTypeChanged unless a load is running. A missing id leaves the selection as it was.
bool GoodsTypeTree::selectType(int typeId)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (idOf(*it) == typeId) {
            m_tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void GoodsTypeTree::reload()
{
    // The current type is taken before clear discards the items.
    const int current = currentTypeId();
    // The flag keeps clear and the item building from reaching onItemChanged or emitting
    // currentTypeChanged.
    m_loading = true;
    m_tree->clear();
    const QList<GoodsTypeNode> nodes = GoodsTypes(m_db).all();
    QHash<int, QTreeWidgetItem *> items;
    // All items are created first, keyed by id, so a parent can be found whatever order the nodes
    // come in.
    for (const GoodsTypeNode &node : nodes) {
        auto *item = new QTreeWidgetItem({node.name});
        item->setData(0, kIdRole, node.id);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        items.insert(node.id, item);
    }
    // A parent that does not exist (or the node itself) puts the node at the top.
    for (const GoodsTypeNode &node : nodes) {
        QTreeWidgetItem *parent = node.parentId != node.id ? items.value(node.parentId) : nullptr;
        bool loop = false;
        // This walks up from the chosen parent; meeting the node itself means attaching it would
        // close a cycle, so it goes to the top instead. Example: A under B and B under A — A is
        // attached under B, then B meets itself above A and becomes top-level.
        for (QTreeWidgetItem *p = parent; p && !loop; p = p->parent())
            loop = p == items.value(node.id);
        if (parent && !loop)
            parent->addChild(items.value(node.id));
        else
            m_tree->addTopLevelItem(items.value(node.id));
    }
    m_tree->expandAll();
    m_loading = false;
    // When the remembered type is gone, the first top-level type is chosen.
    if (!selectType(current) && m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    // Emitted after every reload, so listeners hear about the type even when the selection did not
    // change.
    emit currentTypeChanged(currentTypeId());
}

void GoodsTypeTree::afterChange(int selectId)
{
    reload();
    // An id that is no longer present leaves the selection that reload made.
    selectType(selectId);
    emit typesChanged();
}

void GoodsTypeTree::addSibling()
{
    afterChange(GoodsTypes(m_db, m_session).addSibling(currentTypeId()));
    // The rename runs after the reload so the editor opens on the newly selected item.
    renameCurrent();    // the new type's name is a placeholder the user replaces at once
}

void GoodsTypeTree::addChild()
{
    // With no current type there is nothing to nest under, so a sibling is added.
    if (currentTypeId() == 0) {
        addSibling();
        return;
    }
    afterChange(GoodsTypes(m_db, m_session).addChild(currentTypeId()));
    renameCurrent();
}

void GoodsTypeTree::renameCurrent()
{
    if (QTreeWidgetItem *item = m_tree->currentItem())
        m_tree->editItem(item, 0);
}

void GoodsTypeTree::onItemChanged(QTreeWidgetItem *item, int)
{
    if (m_loading)
        return;
    const int id = idOf(item);
    try {
        // The edited text is stored. On failure the old name is read back from the database and
        // restored under m_loading, so restoring it does not call this handler again.
        GoodsTypes(m_db, m_session).rename(id, item->text(0));
        afterChange(id);
    } catch (const DbError &e) {
        m_prompter.information(this, e.message());
        m_loading = true;
        item->setText(0, GoodsTypes(m_db).name(id));
        m_loading = false;
    }
}

void GoodsTypeTree::removeCurrent()
{
    const int id = currentTypeId();
    if (id == 0)
        return;
    GoodsTypes types(m_db, m_session);
    try {
        // Removability is checked before the question, so the user is never asked about a type
        // that cannot be deleted.
        types.checkRemovable(id);
        if (!m_prompter.question(this, QStringLiteral("您确定要删除当前类别吗?")))
            return;
        types.remove(id);
    } catch (const DbError &e) {
        m_prompter.information(this, e.message());
        return;
    }
    QTreeWidgetItem *item = m_tree->currentItem();
    // The item above the deleted one becomes current. When there is none, idOf gives 0 and
    // reload's choice stays.
    QTreeWidgetItem *next = m_tree->itemAbove(item);
    afterChange(idOf(next));
}

void GoodsTypeTree::moveUp()
{
    const int id = currentTypeId();
    // The tree is rebuilt only when GoodsTypes reports that the type actually moved.
    if (id != 0 && GoodsTypes(m_db, m_session).moveUp(id))
        afterChange(id);
}

void GoodsTypeTree::fillMoveMenu(QMenu *menu, const std::function<void(int, const QString &)> &chosen) const
{
    menu->clear();
    fillMoveItems(menu, nullptr, chosen);
}

void GoodsTypeTree::fillMoveItems(QMenu *menu, QTreeWidgetItem *parent, const std::function<void(int, const QString &)> &chosen) const
{
    // A null parent stands for the top level of the tree.
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = parent ? parent->child(i) : m_tree->topLevelItem(i);
        const int id = idOf(item);
        const QString caption = item->text(0);
        // A leaf type becomes a plain action that carries its id.
        if (item->childCount() == 0) {
            menu->addAction(caption, menu, [chosen, id, caption] { chosen(id, caption); })->setData(id);
            continue;
        }
        // A type with children becomes a submenu: its children come first, then an entry for the
        // type itself. Example: 食品 with 饮料 and 零食 gives a 食品 submenu holding 饮料, 零食 and 父节点(食品).
        // The lambdas take chosen by value, so the actions still work after this call returns.
        QMenu *sub = menu->addMenu(caption);
        fillMoveItems(sub, item, chosen);
        sub->addAction(QStringLiteral("父节点(") + caption + QStringLiteral(")"), sub,
                       [chosen, id, caption] { chosen(id, caption); })
            ->setData(id);
    }
}
