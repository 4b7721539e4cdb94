/*
 * A dialog that lists the stored layouts of one report pair from a ReportLayoutStore and lets the
 * user add, edit in the designer, rename or re-remark, toggle as default, or delete them. Each
 * command reads the selected row from m_rows and calls the store inside guarded, which turns
 * ReportLayoutError and DbError into an error message. It then calls reload with the affected id,
 * which rereads the list and selects that row again. runDesigner and runDetail decide how the
 * modal dialogs run; the constructor sets them to exec, and callers may replace them afterwards.
 * ensurePair must run before the tree node is made, because the node shows the pair's name.
 */
#include "ReportDesignScreen.h"
#include "ReportDesigner.h"
#include "ReportDetailDialog.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/TextHelpers.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

ReportDesignScreen::ReportDesignScreen(Database &db, ReportPair pair, ReportLayout builtin, QStringList fields,
                                       QWidget *parent, Prompter prompter)
    : QDialog(parent), m_store(db), m_pair(pair), m_builtin(std::move(builtin)), m_fields(std::move(fields)),
      m_prompter(std::move(prompter))
{
    setObjectName(QStringLiteral("TFm_ReportDesign"));
    setWindowTitle(QStringLiteral("报表设计"));
    // These are the default runners; since they are public members, they can be swapped after
    // construction but before any command runs.
    runDesigner = [](ReportDesigner &d) { return d.exec() == QDialog::Accepted; };
    runDetail = [](ReportDetailDialog &d) { return d.exec() == QDialog::Accepted; };

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Tree_ReportType"));
    m_tree->setHeaderLabel(QStringLiteral("报表类型"));
    m_tree->setMaximumWidth(200);
    m_tree->setRootIsDecorated(false);
    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("Grid_ReportList"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("报表名称"), QStringLiteral("填加日期"), QStringLiteral("是否默认"),
                                        QStringLiteral("打印行数"), QStringLiteral("备注")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setColumnWidth(0, 150);
    m_table->setColumnWidth(1, 140);
    m_table->setColumnWidth(2, 64);
    m_table->setColumnWidth(3, 64);
    m_table->setWordWrap(false);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &ReportDesignScreen::editDetails);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &ReportDesignScreen::updateCommands);

    auto *buttons = new QHBoxLayout;
    auto *menu = new QMenu(this);
    // Each button is registered under its object name so updateCommands can find it later. The
    // same slot also goes into the list's context menu, with the accelerator suffix removed:
    // "编辑报表(&M)" appears in the menu as "编辑报表", and "设为默认" has no suffix, so it passes unchanged.
    auto addCommand = [&](const char *name, const QString &text, void (ReportDesignScreen::*slot)(), const QString &hint) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(hint);
        button->setAutoDefault(false);    // Enter on the list must not start a new layout
        m_commands.insert(QString::fromLatin1(name), button);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        if (slot)
            menu->addAction(QString(text).remove(QStringLiteral("(&A)")).remove(QStringLiteral("(&D)"))
                                .remove(QStringLiteral("(&M)")).remove(QStringLiteral("(&E)")), this, slot);
    };
    addCommand("Btn_Add", QStringLiteral("添加(&A)"), &ReportDesignScreen::addLayout,
               QStringLiteral("以内置格式为底稿设计一个新的报表格式"));
    addCommand("Btn_Delete", QStringLiteral("删除(&D)"), &ReportDesignScreen::removeLayout,
               QStringLiteral("删除选中的报表格式"));
    addCommand("Btn_Edit", QStringLiteral("编辑报表(&M)"), &ReportDesignScreen::editLayout,
               QStringLiteral("在设计器中修改选中的报表格式"));
    addCommand("Btn_Remark", QStringLiteral("修改备注(&E)"), &ReportDesignScreen::editDetails,
               QStringLiteral("修改报表名称、备注和打印记录行数"));
    addCommand("Btn_Default", QStringLiteral("设为默认"), &ReportDesignScreen::makeDefault,
               QStringLiteral("打印时使用选中的报表格式"));
    buttons->addStretch();
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("Btn_Close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    // The menu position arrives in viewport coordinates and is mapped to global coordinates for
    // popup.
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &pos) { menu->popup(m_table->viewport()->mapToGlobal(pos)); });

    // Shown instead of an empty list: what printing uses now and how to begin.
    m_empty = new QLabel(QStringLiteral("还没有自定义的报表格式，打印时使用程序内置的格式。\n"
                                        "点击“添加”以内置格式为底稿设计一个新格式。"), this);
    m_empty->setObjectName(QStringLiteral("Lbl_Empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFrameShape(QFrame::StyledPanel);
    m_empty->setBackgroundRole(QPalette::Base);
    m_empty->setAutoFillBackground(true);
    m_empty->setStyleSheet(QStringLiteral("color: #666;"));
    auto *list = new QVBoxLayout;
    list->addWidget(m_table, 1);
    // The table and the empty-list label share the layout; reload makes exactly one of them
    // visible.
    list->addWidget(m_empty, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addLayout(list, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(860, 460);

    // If ensurePair fails, the error is shown, m_pairName stays empty, and the tree node and
    // designer caption lack the name. The dialog still opens.
    guarded([this] { m_pairName = m_store.ensurePair(m_pair); });
    auto *node = new QTreeWidgetItem(m_tree, {m_pairName});
    m_tree->setCurrentItem(node);
    reload();
}

// Runs the work and turns either store exception into an error message; any other exception passes
// through. A value the lambda assigns keeps its earlier value when the work throws. editLayout's
// loaded flag and addLayout's id of 0 depend on this.
template <class Work>
void ReportDesignScreen::guarded(Work work)
{
    try {
        work();
    } catch (const ReportLayoutError &e) {
        m_prompter.error(this, e.message());
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

// Selects the row whose reportId equals selectId, otherwise the first row. With the default of 0,
// which is also what addLayout passes after a failed add, the first row is selected unless a
// layout has id 0.
void ReportDesignScreen::reload(int selectId)
{
    // If listing fails, m_rows keeps its previous rows and the table is rebuilt from them.
    guarded([this] { m_rows = m_store.list(m_pair); });
    m_table->setRowCount(int(m_rows.size()));
    int select = m_rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const StoredLayout &row = m_rows.at(r);
        // Column 2 gets empty text; the default mark is shown as the item's check box further
        // down.
        const QStringList cells = {row.name.isEmpty() ? QStringLiteral("(未命名)") : row.name, plainText(row.addDate),
                                   QString(), QString::number(row.printRowCount), row.remark};
        for (int c = 0; c < cells.size(); ++c) {
            auto *cell = new QTableWidgetItem(cells.at(c));
            cell->setToolTip(cells.at(c));
            m_table->setItem(r, c, cell);
        }
        if (row.name.isEmpty()) {
            m_table->item(r, 0)->setForeground(QColor(0x80, 0x80, 0x80));
            m_table->item(r, 0)->setToolTip(QStringLiteral("用“修改备注”给它起个名字"));
        }
        // A layout that cannot be read stays listed as it is, marked, so it can be deleted or
        // replaced as the default; printing with it is refused with the same message.
        try {
            // Every listed layout is loaded once only to test that it can be read; the loaded
            // layout is discarded.
            m_store.load(row.reportId);
        } catch (const ReportLayoutError &e) {
            m_table->item(r, 0)->setText(m_table->item(r, 0)->text() + QStringLiteral(" (无法读取)"));
            m_table->item(r, 0)->setForeground(QColor(0xc0, 0x20, 0x20));
            m_table->item(r, 0)->setToolTip(e.message());
        } catch (const DbError &) {
            // The list was just read; a failing database shows itself on the next command.
        }
        m_table->item(r, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Newlines in the remark become spaces so the cell stays one line. The tooltip set above
        // keeps the original text with its line breaks.
        m_table->item(r, 4)->setText(QString(row.remark).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        auto *mark = m_table->item(r, 2);
        // ItemIsUserCheckable is left out of the flags, so the check box shows the default but
        // cannot be clicked. The default changes only through makeDefault.
        mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        mark->setCheckState(row.isDefault ? Qt::Checked : Qt::Unchecked);
        if (row.reportId == selectId)
            select = r;
    }
    m_table->setVisible(!m_rows.isEmpty());
    m_empty->setVisible(m_rows.isEmpty());
    // setCurrentRow ignores −1, so an empty list leaves nothing selected and updateCommands
    // disables the row commands.
    setCurrentRow(select);
    updateCommands();
}

int ReportDesignScreen::currentRow() const { return m_table->currentRow(); }

void ReportDesignScreen::setCurrentRow(int row)
{
    if (row >= 0)
        m_table->selectRow(row);
}

// Returns a pointer into m_rows or null. The pointer is valid only until the next reload replaces
// m_rows, so callers copy out the id before anything reloads.
const StoredLayout *ReportDesignScreen::current() const
{
    const int row = currentRow();
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

// The designer edits its own copy. Only on acceptance is its result written back into layout; on
// cancel the caller's layout is left as it was.
bool ReportDesignScreen::design(ReportLayout &layout)
{
    ReportDesigner designer(layout, m_fields, m_pairName + QStringLiteral("设计"), this);
    designer.setPrompter(m_prompter);
    if (!runDesigner(designer))
        return false;
    layout = designer.layout();
    return true;
}

void ReportDesignScreen::addLayout()
{
    // A new layout starts from the built-in one. If add throws, id stays 0 and reload selects the
    // first row.
    ReportLayout layout = m_builtin;
    if (!design(layout))
        return;
    int id = 0;
    guarded([&] { id = m_store.add(m_pair, layout); });
    reload(id);
}

void ReportDesignScreen::editLayout()
{
    const StoredLayout *row = current();
    if (!row)
        return;
    const int id = row->reportId;
    ReportLayout layout;
    bool loaded = false;
    // loaded becomes true only after load returns. A failed load therefore stops before the
    // designer opens, and nothing is saved.
    guarded([&] { layout = m_store.load(id); loaded = true; });
    if (!loaded || !design(layout))
        return;
    guarded([&] { m_store.saveContent(id, layout); });
    reload(id);
}

void ReportDesignScreen::editDetails()
{
    const StoredLayout *row = current();
    if (!row)
        return;
    // The row's values are copied out of m_rows before the modal dialog runs, and the copy's id is
    // used for saving and reselecting.
    const StoredLayout copy = *row;
    ReportDetailDialog dialog(copy.name, copy.remark, copy.printRowCount, this);
    if (!runDetail(dialog))
        return;
    guarded([&] { m_store.saveDetails(copy.reportId, dialog.name(), dialog.remark(), dialog.printRowCount()); });
    reload(copy.reportId);
}

void ReportDesignScreen::makeDefault()
{
    const StoredLayout *row = current();
    if (!row)
        return;
    // reload reselects the same id, so the button text flips between 设为默认 and 取消默认 on the same
    // row.
    const int id = row->reportId;
    // On the default itself the command gives the mark back: prints use the built-in layout again.
    if (row->isDefault)
        guarded([&] { m_store.clearDefault(m_pair); });
    else
        guarded([&] { m_store.setDefault(id); });
    reload(id);
}

// The default button's text and tooltip follow the selected row. Delete, edit, remark and default
// need a selected row; add and close are always enabled.
void ReportDesignScreen::updateCommands()
{
    const StoredLayout *row = current();
    QPushButton *mark = m_commands.value(QStringLiteral("Btn_Default"));
    const bool isDefault = row && row->isDefault;
    mark->setText(isDefault ? QStringLiteral("取消默认") : QStringLiteral("设为默认"));
    mark->setToolTip(isDefault ? QStringLiteral("打印时改用程序内置的格式") : QStringLiteral("打印时使用选中的报表格式"));
    for (const char *name : {"Btn_Delete", "Btn_Edit", "Btn_Remark", "Btn_Default"})
        m_commands.value(QString::fromLatin1(name))->setEnabled(row != nullptr);
}

void ReportDesignScreen::removeLayout()
{
    const StoredLayout *row = current();
    // The user confirms before anything is removed. reload() without an id then selects the first
    // remaining row.
    if (!row || !m_prompter.question(this, QStringLiteral("您确认删除当前记录吗?")))
        return;
    const int id = row->reportId;
    guarded([&] { m_store.remove(id); });
    reload();
}

// The screen lives on the stack, so it is destroyed when the modal loop ends.
void OpenReportDesigner(QWidget *parent, Database &db, ReportPair pair, const ReportLayout &builtin,
                        const QStringList &fields, const Prompter &prompter)
{
    ReportDesignScreen screen(db, pair, builtin, fields, parent, prompter);
    screen.exec();
}
