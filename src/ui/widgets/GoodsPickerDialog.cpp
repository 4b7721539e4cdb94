/*
 * A goods picker with a key search, a goods-type tree and a DataGrid of goods filled from
 * GoodsLookup statements. In single mode, choosing a row looks the goods up into m_singleGoods and
 * accepts. In multi mode, each activated goods goes through a Confirm-mode GoodsLineDialog, and a
 * confirmed line is appended to m_chosen, which fillChosen mirrors into the chosen table.
 * m_searchedKey records which key the current list answers, and the key box's event filter uses it
 * to decide whether Enter searches again or takes the highlighted goods. Commands run through
 * GuardedSlot or RunGuarded, and the auto-search option is kept in the ini file.
 */
#include "GoodsPickerDialog.h"
#include "NumberCell.h"
#include "GuardedSlot.h"
#include "reference/GoodsTypes.h"
#include "DataGrid.h"
#include "GoodsLineDialog.h"
#include "GoodsListColumns.h"
#include "GridStyle.h"
#include "app/AppContext.h"
#include "data/TextHelpers.h"
#include "documents/GoodsLookup.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The ini section and the default key under which the auto-search option is stored.
const QString kSystem = QStringLiteral("System");
const QString kAutoSearch = QStringLiteral("StockAutoSearch");

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, no button becomes the dialog's default, so Enter is left to the key
    // box's event filter.
    b->setAutoDefault(false);
    return b;
}
}

// Chooses the object name by mode, and runs a first search with the key box's current text so the
// list opens filled.
GoodsPickerDialog::GoodsPickerDialog(AppContext &ctx, QuickAddGoods quickAdd, QWidget *parent, Mode mode)
    : GoodsPickerDialog(ctx, std::move(quickAdd),
                        {mode == Mode::Single ? QStringLiteral("TFm_SelectSingelGood") : QStringLiteral("TFm_SelectGoods"),
                         kAutoSearch, mode},
                        parent)
{
    search();
}

// This constructor does not search; the list stays empty until a search or a type is chosen.
GoodsPickerDialog::GoodsPickerDialog(AppContext &ctx, QuickAddGoods quickAdd, const Names &names, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_quickAdd(std::move(quickAdd))
{
    setObjectName(names.objectName);
    const QString autoSearchKey = names.autoSearchKey;
    // The mode is kept for eventFilter, which chooses or adds on Enter.
    const bool single = m_singleMode = names.mode == Mode::Single;
    setWindowTitle(QStringLiteral("选择商品"));
    auto *layout = new QVBoxLayout(this);

    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("关键字"), this));
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("Edt_Key"));
    keyRow->addWidget(m_key, 1);
    auto *searchButton = button(QStringLiteral("检索"), "Btn_Search", this);
    keyRow->addWidget(searchButton);
    auto *addGoods = button(QStringLiteral("添加新商品"), "Btn_AddGoods", this);
    // The quick-add button is shown only when a callback was given.
    addGoods->setVisible(bool(m_quickAdd));
    keyRow->addWidget(addGoods);
    m_auto = new QCheckBox(QStringLiteral("自动检索"), this);
    m_auto->setObjectName(QStringLiteral("Chk_AutoSearch"));
    m_auto->setToolTip(QStringLiteral("选中后，当输入框内容改变时，自动检索商品"));
    // Stored as "1" or "0"; a missing value reads as "0", and anything other than "1" leaves the
    // box unchecked.
    m_auto->setChecked(ctx.ini().ReadIni(kSystem, autoSearchKey, QStringLiteral("0")) == QLatin1String("1"));
    keyRow->addWidget(m_auto);
    layout->addLayout(keyRow);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_types = new QTreeWidget(splitter);
    m_types->setObjectName(QStringLiteral("Tree_GoodsType"));
    m_types->setHeaderLabel(QStringLiteral("商品分类"));
    auto *goodsBox = new QGroupBox(single ? QStringLiteral("商品列表(双击选择商品)") : QStringLiteral("商品列表(双击选择添加商品)"), splitter);
    auto *goodsLayout = new QVBoxLayout(goodsBox);
    m_goods = new DataGrid(goodsBox);
    m_goods->setObjectName(QStringLiteral("Grid_Goods"));
    auto *model = new QueryModel(ctx.database());
    setGoodsListColumns(*model);
    // This list differs from the one setGoodsListColumns sets: it also names BarCode and
    // ProduceDate and leaves out StorageID.
    model->setHiddenFields({"GoodsID", "BarCode", "UnitPrice", "HasSubUnit", "SubUnitID", "SubUnitRate", "KeepQualityTerm",
                            "GoodsTypeID", "ProduceDate"});
    m_goods->setModel(model);
    ApplyGridStyle(*m_goods, ctx.decimals);
    // The layout file is keyed by the dialog's object name, which differs between the single and
    // multi forms.
    m_goods->setLayoutFile(ctx.paths.LayoutDir, objectName());
    goodsLayout->addWidget(m_goods);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 3);

    auto *chosenBox = new QGroupBox(QStringLiteral("所选列表"), this);
    auto *chosenLayout = new QVBoxLayout(chosenBox);
    auto *chosenButtons = new QHBoxLayout;
    auto *edit = button(QStringLiteral("修改(&E)"), "Btn_Edit", chosenBox);
    auto *remove = button(QStringLiteral("删除(&D)"), "Btn_Delete", chosenBox);
    chosenButtons->addWidget(edit);
    chosenButtons->addWidget(remove);
    chosenButtons->addStretch();
    chosenLayout->addLayout(chosenButtons);
    // Eight columns by default; setChosenStorageNames adds a ninth for the storage.
    m_chosenTable = new QTableWidget(0, 8, chosenBox);
    m_chosenTable->setObjectName(QStringLiteral("Grid_Chosen"));
    m_chosenTable->setHorizontalHeaderLabels({QStringLiteral("商品名称"), QStringLiteral("商品编码"), QStringLiteral("商品规格"),
                                              QStringLiteral("商品型号"), QStringLiteral("单位"), QStringLiteral("数量"),
                                              QStringLiteral("单价"), QStringLiteral("总价")});
    m_chosenTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_chosenTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_chosenTable->verticalHeader()->setVisible(false);
    chosenLayout->addWidget(m_chosenTable);
    layout->addWidget(chosenBox, 2);
    // Single mode returns one goods and has no chosen list.
    chosenBox->setVisible(!single);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *ok = single ? button(QStringLiteral("选择(&S)"), "Btn_Select", this) : button(QStringLiteral("确定(&O)"), "Btn_OK", this);
    auto *cancel = button(QStringLiteral("取消(&C)"), "Btn_Cancel", this);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    resize(980, single ? 520 : 640);

    // Every command runs guarded: a database error shows its message and the picker stays open.
    connect(searchButton, &QPushButton::clicked, this, GuardedSlot(this, &GoodsPickerDialog::search));
    // Typing searches only while auto-search is checked.
    connect(m_key, &QLineEdit::textChanged, this, GuardedSlot(this, [this] {
        if (m_auto->isChecked())
            search();
    }));
    // The option is written as soon as it is toggled; no database is involved, so it runs
    // unguarded.
    connect(m_auto, &QCheckBox::toggled, this, [this, autoSearchKey](bool on) {
        m_ctx.ini().WriteIni(kSystem, autoSearchKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(m_types, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // Each tree item carries its goods type id in Qt::UserRole, as loadTypes sets it.
        if (item)
            RunGuarded(this, m_prompter, [&] { showType(item->data(0, Qt::UserRole).toInt()); });
    });
    // A double-click or activation chooses in single mode and adds in multi mode.
    connect(m_goods, &DataGrid::rowActivated, this,
            GuardedSlot(this, single ? &GoodsPickerDialog::chooseCurrent : &GoodsPickerDialog::addCurrent));
    connect(addGoods, &QPushButton::clicked, this, GuardedSlot(this, &GoodsPickerDialog::quickAdd));
    connect(edit, &QPushButton::clicked, this, GuardedSlot(this, &GoodsPickerDialog::editChosen));
    connect(remove, &QPushButton::clicked, this, GuardedSlot(this, &GoodsPickerDialog::deleteChosen));
    // In multi mode 确定 only accepts, and the chosen lines are the result; in single mode 选择 must
    // first find the goods.
    if (single)
        connect(ok, &QPushButton::clicked, this, GuardedSlot(this, &GoodsPickerDialog::chooseCurrent));
    else
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The tree is loaded before the filter goes in and the key box takes the focus.
    loadTypes();
    m_key->installEventFilter(this);
    m_key->setFocus();
}

bool GoodsPickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The key box keeps the focus: Up and Down move through the goods list, Enter searches when
    // the key changed since the list was read and otherwise takes the highlighted goods.
    if (watched == m_key && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up || key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp) {
            // Down moves 1 row, Up -1, PageDown 10 and PageUp -10. With 5 rows, PageDown from row
            // 3 gives 13, which qBound clamps to 4; with no current row (-1), Down selects row 0.
            // Returning true keeps the key from reaching the line edit.
            const int step = key->key() == Qt::Key_Down ? 1 : key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_PageDown ? 10 : -10;
            const int rows = m_goods->model()->rowCount();
            if (rows > 0)
                m_goods->view()->selectRow(qBound(0, m_goods->currentRow() + step, rows - 1));
            return true;
        }
        // Enter counts only without modifiers, though the keypad's Enter is allowed.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            RunGuarded(this, m_prompter, [this] {
                // A key changed since the last search is searched first; otherwise the highlighted
                // goods is taken by mode.
                if (m_key->text() != m_searchedKey)
                    search();
                else if (m_singleMode)
                    chooseCurrent();
                else
                    addCurrent();
            });
            return true;
        }
    }
    // All other events take the normal path.
    return QDialog::eventFilter(watched, event);
}

BoundSql GoodsPickerDialog::searchStatement(const QString &key) const
{
    return GoodsLookup(m_ctx.database()).searchWords(key);
}

BoundSql GoodsPickerDialog::typeStatement(int goodsTypeId) const
{
    return GoodsLookup(m_ctx.database()).ofType(goodsTypeId);
}

void GoodsPickerDialog::setChosenStorageNames(QHash<int, QString> names)
{
    m_storageNames = std::move(names);
    // fillChosen fills as many columns as the table has, so the storage column shows only after
    // this call; ids missing from the map show blank.
    m_chosenTable->setColumnCount(9);
    m_chosenTable->setHorizontalHeaderItem(8, new QTableWidgetItem(QStringLiteral("出货仓库")));
}

int GoodsPickerDialog::runConfirmation(QDialog &dialog)
{
    // Lets a caller set up the confirmation dialog before it runs modally.
    if (m_confirmHook)
        m_confirmHook(&dialog);
    return dialog.exec();
}

void GoodsPickerDialog::loadTypes()
{
    // Two passes: every item is created first, so a child may come before its parent in the list.
    // A node whose parent is itself, or whose parent is not in the list, becomes a top-level item.
    m_types->clear();
    QHash<int, QTreeWidgetItem *> items;
    QList<std::pair<int, int>> parents;
    for (const GoodsTypeNode &node : GoodsTypes(m_ctx.database()).all()) {
        auto *item = new QTreeWidgetItem({node.name});
        item->setData(0, Qt::UserRole, node.id);
        items.insert(node.id, item);
        parents.append({node.id, node.parentId});
    }
    for (const auto &[id, parent] : parents) {
        QTreeWidgetItem *parentItem = parent != id ? items.value(parent) : nullptr;
        if (parentItem)
            parentItem->addChild(items.value(id));
        else
            m_types->addTopLevelItem(items.value(id));
    }
    // Shows the top-level types with their direct children.
    m_types->expandToDepth(0);
}

void GoodsPickerDialog::runQuery(const BoundSql &sql)
{
    try {
        // Selecting row 0 gives the arrow keys and Enter a current row to work from; a query error
        // is shown as an error message.
        m_goods->model()->setQuery(sql.sql, sql.params);
        if (m_goods->model()->rowCount() > 0)
            m_goods->view()->selectRow(0);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

void GoodsPickerDialog::search()
{
    // The key is recorded before the query, so the next Enter takes the highlighted goods instead
    // of searching again.
    m_searchedKey = m_key->text();
    runQuery(searchStatement(m_searchedKey));
}

void GoodsPickerDialog::showType(int goodsTypeId)
{
    // The list no longer answers the key: Enter in the key box searches it first.
    m_searchedKey = QString(QChar(0));
    // Even an empty key box differs from this one-character string, so eventFilter takes the
    // search branch.
    runQuery(typeStatement(goodsTypeId));
}

bool GoodsPickerDialog::confirm(BillLine &line, const GoodsRow *justAdded)
{
    GoodsLookup lookup(m_ctx.database());
    // A second-unit name is looked up only for a goods just added that has a second unit; edits
    // pass nullptr and no name.
    const QString subUnit = justAdded && justAdded->hasSubUnit ? lookup.unitName(justAdded->subUnitId) : QString();
    GoodsLineDialog dialog(GoodsLineDialog::Mode::Confirm, line, lookup.stockTotal(line.goodsId), justAdded, subUnit,
                           m_ctx.decimals, this);
    // The caller's line changes only when the dialog is accepted.
    if (runConfirmation(dialog) != QDialog::Accepted)
        return false;
    line = dialog.line();
    return true;
}

void GoodsPickerDialog::addCurrent()
{
    // GoodsID reads as 0 when there is no current row or no id, and nothing is added.
    const int goodsId = m_goods->currentValue(QStringLiteral("GoodsID")).toInt();
    if (goodsId == 0)
        return;
    const std::optional<GoodsRow> goods = GoodsLookup(m_ctx.database()).byId(goodsId);
    if (!goods)
        return;
    BillLine line = newLine(*goods);
    // A declined confirmation adds nothing to the chosen list.
    if (!confirm(line, &*goods))
        return;
    m_chosen.append(line);
    fillChosen();
    m_chosenTable->selectRow(int(m_chosen.size()) - 1);
    // The next goods is searched at once.
    m_key->setFocus(Qt::OtherFocusReason);
    m_key->selectAll();
}

void GoodsPickerDialog::chooseCurrent()
{
    const int goodsId = m_goods->currentValue(QStringLiteral("GoodsID")).toInt();
    if (goodsId == 0)
        return;
    // m_singleGoods is overwritten even when the lookup finds nothing; the dialog then stays open.
    m_singleGoods = GoodsLookup(m_ctx.database()).byId(goodsId);
    if (m_singleGoods)
        accept();
}

void GoodsPickerDialog::editChosen()
{
    const int row = m_chosenTable->currentRow();
    if (row < 0 || row >= m_chosen.size())
        return;
    BillLine line = m_chosen.at(row);
    // Passing nullptr offers only the base unit, since the line's figures are already in base
    // units.
    if (confirm(line, nullptr)) {
        m_chosen[row] = line;
        fillChosen();
    }
}

void GoodsPickerDialog::deleteChosen()
{
    const int row = m_chosenTable->currentRow();
    if (row < 0 || row >= m_chosen.size())
        return;
    m_chosen.removeAt(row);
    fillChosen();
}

void GoodsPickerDialog::quickAdd()
{
    if (!m_quickAdd)
        return;
    // A new goods needs a goods type, so adding stops when none exists.
    if (!GoodsLookup(m_ctx.database()).hasGoodsTypes()) {
        m_prompter.information(this, QStringLiteral("请先到商品管理处添加商品分类!"));
        return;
    }
    QTreeWidgetItem *item = m_types->currentItem();
    // typeId is 0 with no tree item. After a successful add, the list is refreshed by that type,
    // or by the key when no type is selected.
    const int typeId = item ? item->data(0, Qt::UserRole).toInt() : 0;
    if (m_quickAdd(this, typeId))
        typeId ? showType(typeId) : search();
}

void GoodsPickerDialog::fillChosen()
{
    m_chosenTable->setRowCount(int(m_chosen.size()));
    for (int row = 0; row < m_chosen.size(); ++row) {
        const BillLine &l = m_chosen.at(row);
        const QStringList cells = {l.goodsName, l.goodCode, l.spec, l.model, l.unitName,
                                   formatNumber(l.amount, m_ctx.decimals.amount), formatNumber(l.unitPrice, m_ctx.decimals.price),
                                   l.totalPrice() != 0 ? formatNumber(l.totalPrice(), m_ctx.decimals.money) : QString(),
                                   m_storageNames.value(l.storageId)};
        for (int column = 0; column < m_chosenTable->columnCount(); ++column) {
            // Columns 5 to 7 (quantity, price, total) get number cells; the others get plain text
            // items.
            const bool number = column >= 5 && column <= 7;    // amount, price, total
            m_chosenTable->setItem(row, column, number ? NumberCell(cells.at(column)) : new QTableWidgetItem(cells.at(column)));
        }
    }
}
