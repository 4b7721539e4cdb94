/*
 * Edits and lists the departments that DepartmentService keeps as a tree. DepartmentEditor fills
 * its parent combo from the service's tree, indenting each name by depth, and saves a record built
 * from its edits; saveAndAdd keeps it open for the next department. DepartmentDialog plugs a
 * QTreeWidget into a ClassifierList, which reads the current id and refreshes through the two
 * callbacks given to useView. Each item keeps its department id in column 0's UserRole. In
 * selection mode 选择 records the current id and name and accepts.
 */
#include "DepartmentScreens.h"
#include "ClassifierList.h"
#include "SelectDepartment.h"
#include "access/Rights.h"
#include "app/AppContext.h"
#include "reference/DepartmentService.h"
#include "widgets/GridStyle.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kForm = QStringLiteral("TFm_DeptInfo");

// Header sections take GridStyle's header colour plus thin right and bottom borders; for example,
// a colour of (200,210,230) yields background-color: rgb(200,210,230).
void styleTree(QTreeWidget *tree)
{
    const QColor c = GridStyle::headerColor();
    tree->header()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(%1,%2,%3); border: 0px; "
                                                 "border-right: 1px solid #b4c0d8; border-bottom: 1px solid #b4c0d8; "
                                                 "padding: 2px 4px; }")
                                      .arg(c.red()).arg(c.green()).arg(c.blue()));
    tree->setAlternatingRowColors(true);
}
}

DepartmentEditor::DepartmentEditor(AppContext &ctx, int id, QWidget *parent)
    : RecordEditor(QStringLiteral("TFm_DeptEdit"), QStringLiteral("部门信息"), parent)
    , m_ctx(ctx)
    , m_id(id)
{
    m_name = addLine(QStringLiteral("DeptName"), QStringLiteral("部门名称"), 120);
    m_code = addLine(QStringLiteral("DeptCode"), QStringLiteral("部门编码"), 30);
    m_remark = addMemo(QStringLiteral("Remark"), QStringLiteral("备注"));
    m_parent = new QComboBox;
    m_parent->setObjectName(QStringLiteral("CB_ParentDept"));
    form()->addRow(QStringLiteral("上级部门"), m_parent);
    registerField(QStringLiteral("ParentDeptID"), m_parent);
    auto *saveAndAddButton = addButton(QStringLiteral("保存并添加(&A)"), QStringLiteral("Btn_SaveAndAdd"));
    connect(saveAndAddButton, &QPushButton::clicked, this, &DepartmentEditor::saveAndAdd);

    DepartmentService service(ctx.database(), ctx.session);
    // A department cannot hang below itself or its own sub-departments: those are not offered.
    const QList<int> excluded = id > 0 ? service.subtree(id) : QList<int>{};
    // The root entry carries id 0, so a stored parentId of 0 selects it, and choosing it saves 0
    // as the parent.
    m_parent->addItem(QStringLiteral("根节点"), 0);
    for (const DepartmentNode &node : service.tree()) {
        // Each name is indented by two U+3000 full-width spaces per level of depth: a depth-2 node
        // gets four.
        if (!excluded.contains(node.record.id))
            m_parent->addItem(QString(node.depth * 2, QChar(0x3000)) + node.record.name, node.record.id);
    }
    if (id > 0) {
        const DepartmentRecord dept = service.load(id);
        m_name->setText(dept.name);
        m_code->setText(dept.code);
        m_remark->setPlainText(dept.remark);
        // findData returns -1 when the stored parent is not offered, and qMax then falls back to
        // 根节点 at index 0.
        m_parent->setCurrentIndex(qMax(0, m_parent->findData(dept.parentId)));
    }
}

int DepartmentEditor::save()
{
    // The record is built with m_id, so an id of 0 is saved as a new department. The int result is
    // handed back to RecordEditor.
    return DepartmentService(m_ctx.database(), m_ctx.session)
        .save({m_id, m_name->text(), m_code->text(), m_remark->toPlainText(), m_parent->currentData().toInt()});
}

void DepartmentEditor::saveAndAdd()
{
    // When the save does not succeed, the form is left exactly as typed.
    if (!trySave())
        return;
    // The department just saved may be the parent of the next one.
    const int saved = savedId();
    // The parent chosen for the saved department is kept, so the next department starts under the
    // same parent.
    const int parent = m_parent->currentData().toInt();
    // Resetting m_id makes the next save create a department instead of overwriting the one just
    // saved.
    m_id = 0;
    m_name->clear();
    m_code->clear();
    m_remark->clear();
    // The saved department is appended, unindented, at the end of the combo so it can be picked as
    // the next parent. The findData check stops it from being listed twice.
    const DepartmentRecord dept = DepartmentService(m_ctx.database(), m_ctx.session).load(saved);
    if (m_parent->findData(saved) < 0)
        m_parent->addItem(dept.name, saved);
    m_parent->setCurrentIndex(qMax(0, m_parent->findData(parent)));
    m_name->setFocus();
}

DepartmentDialog::DepartmentDialog(AppContext &ctx, bool selectionMode, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("部门信息"));
    ClassifierList::Commands commands;
    // Edit opens DepartmentEditor through runEditor. Remove deletes the record through a fresh
    // DepartmentService.
    commands.edit = &runEditor<DepartmentEditor>;
    commands.remove = [&ctx](int id) { DepartmentService(ctx.database(), ctx.session).remove(id); };
    commands.deleteQuestion = QStringLiteral("您确信要删除当前记录吗?");
    m_list = new ClassifierList(ctx, kForm, commands, this);
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("部门名称"), QStringLiteral("部门编码"), QStringLiteral("备注")});
    // Tree position 1 draws the branch indentation in the name column and leaves 序号 flat.
    m_tree->setTreePosition(1);
    m_tree->setRootIsDecorated(true);
    styleTree(m_tree);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, m_list, &ClassifierList::editRecord);
    // The id getter answers 0 when no item is current. fill is the refresh callback and is given
    // the id to reselect.
    m_list->useView(
        m_tree,
        [this] {
            const QTreeWidgetItem *item = m_tree->currentItem();
            return item ? item->data(0, Qt::UserRole).toInt() : 0;
        },
        [this](int selectId) { fill(selectId); });
    if (selectionMode) {
        m_list->addCommand(QStringLiteral("选择(&S)"), QStringLiteral("TB_Select"), [this] { choose(); });
        // In selection mode, editing is allowed only with the Departments right; outside selection
        // mode setEditable is not called here.
        m_list->setEditable(ctx.session.hasRight(RightId::Departments));
    }
    connect(m_list, &ClassifierList::exitRequested, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    resize(600, 420);
}

void DepartmentDialog::setPrompter(const Prompter &prompter)
{
    m_list->setPrompter(prompter);
}

void DepartmentDialog::fill(int selectId)
{
    const QList<DepartmentNode> nodes = DepartmentService(m_ctx.database(), m_ctx.session).tree();
    m_tree->clear();
    QList<QTreeWidgetItem *> parents;     // the last item of each depth
    QTreeWidgetItem *selected = nullptr;
    int number = 0;
    for (const DepartmentNode &node : nodes) {
        // 序号 counts rows in tree order from 1; it is not the department id.
        const QStringList texts{QString::number(++number), node.record.name, node.record.code, node.record.remark};
        // resize(depth) drops the deeper entries, so parents.last() is the latest item one level
        // up. For example, a depth-1 node after a depth-2 node cuts the list to one entry and
        // hangs under the last depth-0 item. This needs tree() to list each node after its parent
        // and never to jump more than one level deeper.
        parents.resize(node.depth);
        auto *item = node.depth == 0 ? new QTreeWidgetItem(m_tree, texts) : new QTreeWidgetItem(parents.last(), texts);
        item->setData(0, Qt::UserRole, node.record.id);
        parents.append(item);
        if (node.record.id == selectId)
            selected = item;
    }
    m_tree->expandAll();
    for (int column = 0; column < m_tree->columnCount(); ++column)
        m_tree->resizeColumnToContents(column);
    // When selectId is not in the tree, for example 0, the first top-level department becomes
    // current.
    if (!selected && m_tree->topLevelItemCount() > 0)
        selected = m_tree->topLevelItem(0);
    if (selected)
        m_tree->setCurrentItem(selected);
}

bool DepartmentDialog::selectDepartment(int id)
{
    // Walks every item depth-first. It returns true once an item with the id has been made
    // current.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == id) {
            m_tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void DepartmentDialog::choose()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // With no current item nothing is chosen, so chosenId stays -1.
    if (!item)
        return;
    m_chosenId = item->data(0, Qt::UserRole).toInt();
    // Column 1 holds the plain name, not the indented text the editor's combo shows.
    m_chosenName = item->text(1);
    accept();
}

void ShowDepartments(AppContext &ctx, QWidget *parent, const Prompter &prompter)
{
    DepartmentDialog dialog(ctx, false, parent);
    dialog.setPrompter(prompter);
    dialog.exec();
}

// Without 选择 the caller gets -1 and an empty name. This dialog uses the default prompter, unlike
// ShowDepartments.
int SelectDepartment(AppContext &ctx, QWidget *parent, QString &name)
{
    DepartmentDialog dialog(ctx, true, parent);
    dialog.exec();
    name = dialog.chosenName();
    return dialog.chosenId();
}
