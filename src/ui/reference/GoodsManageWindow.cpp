/*
 * Main window for the goods catalogue. The GoodsTypeTree on the left chooses a type, and each way
 * of narrowing the list (type, quick key, search dialog) ends in setCondition, which stores the
 * BoundSql and calls reload. reload reruns GoodsCatalog::listSql through the QueryModel,
 * recomputes the footer totals, reselects the goods that was current and fits the row height to
 * whether picture rows are visible. Toolbar and popup actions work on currentGoodsId or
 * selectedGoodsIds, call GoodsCatalog, GoodsItems or the import and editor dialogs, and then
 * reload. A remote change of kind Goods reloads as well.
 */
#include "GoodsManageWindow.h"
#include "GoodsFieldNamesDialog.h"
#include "GoodsGridDelegate.h"
#include "GoodsImportDialog.h"
#include "GoodsInfoDialog.h"
#include "GoodsSearchDialog.h"
#include "GoodsSetDialog.h"
#include "GoodsTypeTree.h"
#include "GoodsUniteDialog.h"
#include "app/AppContext.h"
#include "data/TextHelpers.h"
#include "inventory/StockQueries.h"
#include "reference/GoodsCatalog.h"
#include "reference/GoodsItems.h"
#include "reference/GoodsPictures.h"
#include "reference/GoodsSearch.h"
#include "reference/GoodsTypes.h"
#include "reports/ListLayouts.h"
#include "reports/ListPrint.h"
#include "reports/NumberedRows.h"
#include "widgets/DataGrid.h"
#include "widgets/ExportWizard.h"
#include "widgets/GridStyle.h"
#include "widgets/RemoteRefresh.h"
#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include "widgets/ChildWindows.h"
#include <QMenu>
#include <QScrollBar>
#include <QPainter>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Used both as the window's object name and as the key of its saved grid layout.
const QString kFormName = QStringLiteral("TFm_GoodsManage");

// List captions keyed by query field; the HasPic column is captioned 图片.
QHash<QString, QString> listCaptions()
{
    return {{QStringLiteral("HasPic"), QStringLiteral("图片")},         {QStringLiteral("GoodsName"), QStringLiteral("商品名称")},
            {QStringLiteral("GoodCode"), QStringLiteral("商品编码")},   {QStringLiteral("Spec"), QStringLiteral("商品规格")},
            {QStringLiteral("Model"), QStringLiteral("商品型号")},      {QStringLiteral("GoodsUnitName"), QStringLiteral("单位")},
            {QStringLiteral("Color"), QStringLiteral("颜色")},          {QStringLiteral("ProducingArea"), QStringLiteral("产地")},
            {QStringLiteral("LowerStorage"), QStringLiteral("最低库存")}, {QStringLiteral("TopStorage"), QStringLiteral("最高库存")},
            {QStringLiteral("StockPrice"), QStringLiteral("参考进价")}, {QStringLiteral("Brand"), QStringLiteral("商品品牌")},
            {QStringLiteral("UnitPrice"), QStringLiteral("单价")},      {QStringLiteral("SalePrice"), QStringLiteral("预设售价")},
            {QStringLiteral("Manufacturer"), QStringLiteral("厂商")},   {QStringLiteral("GoodsTypeName"), QStringLiteral("商品分类")},
            {QStringLiteral("BarCode"), QStringLiteral("条形码")},      {QStringLiteral("Remark"), QStringLiteral("备注")}};
}

// The row number comes first, then a fixed field order. HasPic is not exported, and Brand is
// captioned 品牌 here rather than the list's 商品品牌.
QList<ExportColumn> goodsExportColumns()
{
    const QStringList fields{QStringLiteral("GoodsName"), QStringLiteral("GoodCode"), QStringLiteral("Spec"),
                             QStringLiteral("Model"), QStringLiteral("GoodsTypeName"), QStringLiteral("GoodsUnitName"),
                             QStringLiteral("Color"), QStringLiteral("ProducingArea"), QStringLiteral("LowerStorage"),
                             QStringLiteral("TopStorage"), QStringLiteral("UnitPrice"), QStringLiteral("StockPrice"),
                             QStringLiteral("SalePrice"), QStringLiteral("Brand"), QStringLiteral("Manufacturer"),
                             QStringLiteral("BarCode"), QStringLiteral("Remark")};
    QList<ExportColumn> columns{{QueryModel::kRowNumberField, QueryModel::kRowNumberField}};
    const QHash<QString, QString> captions = listCaptions();
    for (const QString &f : fields)
        columns.append({f, f == QLatin1String("Brand") ? QStringLiteral("品牌") : captions.value(f)});
    return columns;
}

// A 16×16 square in the flag colour with a one-pixel dark grey border, used as the menu icon for
// each flag.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}
}

GoodsManageWindow::GoodsManageWindow(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("商品管理"));
    setAttribute(Qt::WA_DeleteOnClose);
    Database &db = ctx.database();
    // The picture conversion and the catalogue preparation run before the tree and the model read
    // the database.
    GoodsPictures::ConvertGoodsPictures(db);
    GoodsTypes(db).prepareCatalogue();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *splitter = new QSplitter(Qt::Horizontal);
    // The tree takes the current prompter here; setPrompter forwards a later replacement.
    m_types = new GoodsTypeTree(db, m_ctx.session, m_prompter);
    auto *goodsPanel = new QWidget;
    auto *goodsLayout = new QVBoxLayout(goodsPanel);
    goodsLayout->setContentsMargins(0, 0, 0, 0);
    goodsLayout->setSpacing(0);
    // The top bar spans the whole window, while the goods bar sits above the grid only.
    buildToolBars(layout, goodsLayout);

    m_grid = new DataGrid;
    m_model = new QueryModel(db);
    m_model->setCaptions(listCaptions());
    m_model->setHiddenFields(GoodsCatalog::hiddenFields());
    m_grid->setModel(m_model);
    // The footer's totals come from the goods table alone (listTotals); a count of the list read
    // apart meanwhile would only compete with them.
    m_model->setTotalsApart(false);
    ApplyGridStyle(*m_grid, ctx.decimals);
    m_grid->setExportColumns(goodsExportColumns());
    m_grid->setLayoutFile(ctx.paths.LayoutDir, kFormName);
    m_delegate = new GoodsGridDelegate(db, m_model, m_grid->view());
    m_grid->view()->setItemDelegate(m_delegate);
    // The plain height is recorded before fitRowHeight ever changes it, so it stays the baseline.
    m_plainRowHeight = m_grid->view()->verticalHeader()->defaultSectionSize();
    // Scrolling can bring picture rows into view, so the row height is judged again on each
    // scroll.
    connect(m_grid->view()->verticalScrollBar(), &QScrollBar::valueChanged, this, &GoodsManageWindow::fitRowHeight);
    goodsLayout->addWidget(m_grid, 1);

    splitter->addWidget(m_types);
    splitter->addWidget(goodsPanel);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});
    layout->addWidget(splitter, 1);
    // The popup menu is built only now because it attaches to m_grid's view.
    buildPopupMenu();

    // The merge command is re-enabled after every query and every selection change.
    connect(m_model, &QueryModel::queryRan, this, &GoodsManageWindow::updateCommands);
    connect(m_grid, &DataGrid::rowActivated, this, &GoodsManageWindow::editGoods);
    connect(m_grid, &DataGrid::failed, this, [this](const QString &message) { m_prompter.error(this, message); });
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this, &GoodsManageWindow::updateCommands);
    connect(m_types, &GoodsTypeTree::currentTypeChanged, this, &GoodsManageWindow::showType);
    // The list is loaded here for the type the tree starts on.
    showType(m_types->currentTypeId());
    refreshOnRemoteChange(this, ctx.remote, {ChangeKinds::Goods}, [this] { reload(); });
}

// Forwarded to the tree so both report through the same prompter.
void GoodsManageWindow::setPrompter(Prompter prompter)
{
    m_prompter = std::move(prompter);
    m_types->setPrompter(m_prompter);
}

void GoodsManageWindow::buildToolBars(QVBoxLayout *layout, QVBoxLayout *goodsLayout)
{
    auto *top = new QToolBar;
    top->setObjectName(QStringLiteral("MainToolBar"));
    top->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes an action on a bar and connects it to a member function or lambda of this window.
    const auto add = [this](QToolBar *bar, const QString &text, const QString &name, auto slot) {
        QAction *action = bar->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(top, QStringLiteral("查找(&Q)"), QStringLiteral("TB_Find"), &GoodsManageWindow::findGoods);
    add(top, QStringLiteral("导出(&O)"), QStringLiteral("TB_Export"), &GoodsManageWindow::exportList);
    add(top, QStringLiteral("打印(&P)"), QStringLiteral("TB_Print"), &GoodsManageWindow::printList);
    QAction *settings = add(top, QStringLiteral("设置(&S)"), QStringLiteral("TB_Set"), &GoodsManageWindow::showSettings);
    // The two caption dialogs sit in the drop-down of 设置.
    auto *settingsMenu = new QMenu(this);
    settingsMenu->addAction(QStringLiteral("商品判重设置"), this, &GoodsManageWindow::showSettings);
    settingsMenu->addAction(QStringLiteral("商品字段名称维护"), this, [this] {
        GoodsFieldNamesDialog dialog(m_ctx.database(), GoodsFieldNamesDialog::Kind::GoodsFields, this, m_prompter);
        dialog.exec();
    })->setObjectName(QStringLiteral("N_GoodFieldCustom"));
    settingsMenu->addAction(QStringLiteral("自定义字段维护"), this, [this] {
        GoodsFieldNamesDialog dialog(m_ctx.database(), GoodsFieldNamesDialog::Kind::CustomFields, this, m_prompter);
        dialog.exec();
    })->setObjectName(QStringLiteral("N_CustomField"));
    settings->setMenu(settingsMenu);
    // With MenuButtonPopup, the button part runs showSettings and its arrow opens the menu.
    if (auto *button = qobject_cast<QToolButton *>(top->widgetForAction(settings)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    add(top, QStringLiteral("退出(&X)"), QStringLiteral("TB_Exit"), &GoodsManageWindow::closeWindow);
    layout->addWidget(top);

    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("GoodsToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    add(bar, QStringLiteral(" 添加(&A)"), QStringLiteral("TB_Add"), &GoodsManageWindow::addGoods);
    add(bar, QStringLiteral("删除(&D)"), QStringLiteral("TB_Delete"), &GoodsManageWindow::retireGoods);
    add(bar, QStringLiteral("修改(&E)"), QStringLiteral("TB_Edit"), &GoodsManageWindow::editGoods);
    add(bar, QStringLiteral("导入(&I)"), QStringLiteral("TB_Import"), &GoodsManageWindow::importGoods);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" 关键字 ")));
    m_key = new QLineEdit;
    m_key->setObjectName(QStringLiteral("Edt_Key"));
    m_key->setPlaceholderText(QStringLiteral("名称、编码、拼音首字母或条形码"));
    m_key->setMaximumWidth(240);
    m_key->setClearButtonEnabled(true);
    bar->addWidget(m_key);
    add(bar, QStringLiteral("快速检索(&F)"), QStringLiteral("TB_QuickSearch"), &GoodsManageWindow::quickSearch);
    // Return in the key box runs the same search as the button.
    connect(m_key, &QLineEdit::returnPressed, this, &GoodsManageWindow::quickSearch);
    goodsLayout->addWidget(bar);
}

void GoodsManageWindow::buildPopupMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PM_Goods"));
    const auto add = [this](const QString &text, const QString &name, auto slot) {
        QAction *action = m_popup->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("添加"), QStringLiteral("N_Add"), &GoodsManageWindow::addGoods);
    add(QStringLiteral("复制添加"), QStringLiteral("N_CopyAdd"), &GoodsManageWindow::copyAddGoods);
    add(QStringLiteral("删除"), QStringLiteral("N_Delete"), &GoodsManageWindow::retireGoods);
    add(QStringLiteral("修改"), QStringLiteral("N_Edit"), &GoodsManageWindow::editGoods);
    m_popup->addSeparator();
    QMenu *marks = m_popup->addMenu(QStringLiteral("标记该记录"));
    marks->menuAction()->setObjectName(QStringLiteral("N_Flag"));
    for (const GoodsFlagColor &c : GoodsCatalog::flagColors()) {
        QAction *item = marks->addAction(swatch(c.color), c.text);
        item->setData(c.identifier);
        connect(item, &QAction::triggered, this, [this, id = c.identifier] { markGoods(id); });
    }
    add(QStringLiteral("取消标记"), QStringLiteral("N_Unflag"), &GoodsManageWindow::unmarkGoods);
    m_popup->addSeparator();
    m_uniteAction = add(QStringLiteral("商品合并"), QStringLiteral("N_Unite"), &GoodsManageWindow::mergeGoods);
    m_moveMenu = m_popup->addMenu(QStringLiteral("将商品移动到"));
    m_moveMenu->menuAction()->setObjectName(QStringLiteral("N_MoveTo"));
    // The move submenu is rebuilt each time the popup opens, so it lists the current types;
    // picking one calls moveGoods with that type's id and caption.
    connect(m_popup, &QMenu::aboutToShow, this, [this] {
        m_types->fillMoveMenu(m_moveMenu, [this](int id, const QString &caption) { moveGoods(id, caption); });
    });
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is in viewport coordinates and is mapped to global coordinates for the
    // popup.
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(m_grid->view()->viewport()->mapToGlobal(pos)); });
}

// Merge needs exactly two ids. Because selectedGoodsIds falls back to the current row, a list with
// no selection but a current row counts as one.
void GoodsManageWindow::updateCommands()
{
    if (m_uniteAction)
        m_uniteAction->setEnabled(selectedGoodsIds().size() == 2);
}

// 0 stands for no goods throughout this window.
int GoodsManageWindow::currentGoodsId() const
{
    const int row = m_grid->currentRow();
    return row < 0 ? 0 : intValue(m_model->value(row, QStringLiteral("GoodsID")));
}

// Three selected rows give three ids. With no selection but current goods 15, the result is [15];
// with neither, it is empty.
QList<int> GoodsManageWindow::selectedGoodsIds() const
{
    QList<int> ids;
    for (int row : m_grid->selectedRows())
        ids << intValue(m_model->value(row, QStringLiteral("GoodsID")));
    if (ids.isEmpty() && currentGoodsId() != 0)
        ids << currentGoodsId();
    return ids;
}

// Returns false when the goods is not among the model's rows. The scroll targets column 1 of that
// row.
bool GoodsManageWindow::selectGoods(int goodsId)
{
    const int row = m_model->findRow(QStringLiteral("GoodsID"), goodsId);
    if (row < 0)
        return false;
    m_grid->view()->selectRow(row);
    m_grid->view()->scrollTo(m_model->index(row, 1));
    return true;
}

void GoodsManageWindow::setCondition(const BoundSql &condition)
{
    m_condition = condition;
    reload();
}

// Checks the rows that fit at the plain height from the first visible one, plus one. For example,
// a 300-pixel viewport at a plain height of 25 checks 13 rows. If any has HasPic = 1, every row
// gets the delegate's height. qMax guards against a zero height.
void GoodsManageWindow::fitRowHeight()
{
    // The page is judged at the plain height, so the choice does not depend on itself.
    QHeaderView *rows = m_grid->view()->verticalHeader();
    const int first = qMax(0, rows->logicalIndexAt(0));
    const int count = m_grid->view()->viewport()->height() / qMax(1, m_plainRowHeight) + 1;
    bool pictures = false;
    for (int row = first; row < qMin(m_model->rowCount(), first + count) && !pictures; ++row)
        pictures = intValue(m_model->value(row, QStringLiteral("HasPic"))) == 1;
    const int height = pictures ? GoodsGridDelegate::kRowHeight : m_plainRowHeight;
    if (rows->defaultSectionSize() != height)
        rows->setDefaultSectionSize(height);
}

void GoodsManageWindow::reload()
{
    // The current id is taken before the new query replaces the rows, so it can be reselected
    // afterwards.
    const int current = currentGoodsId();
    try {
        const BoundSql stmt = GoodsCatalog::listSql(m_condition);
        m_model->setQuery(stmt.sql, stmt.params);
        const GoodsCatalog::Totals totals = listTotals();
        m_grid->setFooterCaption(QStringLiteral("GoodsName"), QStringLiteral("商品数：%1").arg(totals.count));
        m_grid->setFooterCaption(QStringLiteral("LowerStorage"), formatNumber(totals.lowerStorage, m_ctx.decimals.amount));
        m_grid->setFooterCaption(QStringLiteral("TopStorage"), formatNumber(totals.topStorage, m_ctx.decimals.amount));
    } catch (const DbError &e) {
        // A failed query returns before reselecting and fitting the rows.
        m_prompter.error(this, e.message());
        return;
    }
    // Falls back to the first row when the old goods is gone or none was current.
    if (current == 0 || !selectGoods(current)) {
        if (m_model->rowCount() > 0)
            m_grid->view()->selectRow(0);
    }
    fitRowHeight();
}

GoodsCatalog::Totals GoodsManageWindow::listTotals() const
{
    // A result held whole is summed as it stands; a longer one by the database.
    if (!m_model->hasAllRows())
        return GoodsCatalog(m_ctx.database()).totals(m_condition);
    // The count is the row count, and the two limits are the sums of their columns.
    GoodsCatalog::Totals totals;
    totals.count = m_model->rowCount();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        totals.lowerStorage += doubleValue(m_model->value(row, QStringLiteral("LowerStorage")));
        totals.topStorage += doubleValue(m_model->value(row, QStringLiteral("TopStorage")));
    }
    return totals;
}

void GoodsManageWindow::showType(int goodsTypeId)
{
    setCondition(GoodsCatalog::typeCondition(goodsTypeId));
}

void GoodsManageWindow::quickSearch()
{
    setCondition(GoodsCatalog(m_ctx.database()).quickCondition(m_key->text().trimmed()));
}

// An empty condition from the search leaves the list as it is.
void GoodsManageWindow::search(const GoodsSearchCriteria &criteria)
{
    try {
        const BoundSql condition = GoodsSearch::condition(m_ctx.database(), criteria);
        if (!condition.isEmpty())
            setCondition(condition);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

void GoodsManageWindow::findGoods()
{
    GoodsSearchDialog dialog(m_ctx.database(), this);
    if (dialog.exec() == QDialog::Accepted)
        search(dialog.criteria());
}

// Opens the editor on one record and returns the id it stored last (0 if none).
int GoodsManageWindow::runEditor(GoodsRecord record)
{
    GoodsInfoDialog dialog(m_ctx, std::move(record), this, m_prompter);
    dialog.setUnitMaintenance(m_unitMaintenance);
    // Moves the grid's selection by step. Stepping past the loaded rows fetches one more batch;
    // for example, with 100 rows loaded and row 99 current, +1 asks for row 100, fetches if it
    // can, and answers 0 if the row is still missing.
    dialog.setNavigator([this](int step) {
        const int row = m_grid->currentRow() + step;
        if (row < 0 || (row >= m_model->rowCount() && !m_model->canFetchMore()))
            return 0;
        if (row >= m_model->rowCount())
            m_model->fetchMore();
        if (row >= m_model->rowCount())
            return 0;
        m_grid->view()->selectRow(row);
        return intValue(m_model->value(row, QStringLiteral("GoodsID")));
    });
    dialog.exec();
    const int stored = dialog.goodsId();
    // The list stays on the goods the editor showed last (or saved last, for a new one left unsaved).
    const int shownLast = dialog.record().goodsId != 0 ? dialog.record().goodsId : stored;
    // The list is reloaded before reselecting so that saved changes and new goods appear.
    reload();
    if (shownLast != 0)
        selectGoods(shownLast);
    return stored;
}

void GoodsManageWindow::addGoods()
{
    // A new goods needs a type, and it starts in the type selected in the tree.
    if (m_types->typeCount() == 0) {
        m_prompter.information(this, QStringLiteral("请先添加分类！"));
        return;
    }
    runEditor(GoodsItems(m_ctx.database()).newRecord(m_types->currentTypeId()));
}

void GoodsManageWindow::copyAddGoods()
{
    // Copy-add works on a single goods only.
    if (m_grid->selectedRows().size() > 1) {
        m_prompter.information(this, QStringLiteral("请选择单条记录复制添加!"));
        return;
    }
    if (m_types->typeCount() == 0) {
        m_prompter.information(this, QStringLiteral("请先添加分类！"));
        return;
    }
    const int id = currentGoodsId();
    if (id == 0)
        return;
    try {
        runEditor(GoodsItems(m_ctx.database()).copyOf(id));
    } catch (const DbError &e) {
        m_prompter.information(this, e.message());
    }
}

void GoodsManageWindow::editGoods()
{
    if (m_grid->selectedRows().size() > 1) {
        m_prompter.information(this, QStringLiteral("请选择单条记录进行修改!"));
        return;
    }
    const int id = currentGoodsId();
    if (id == 0)
        return;
    try {
        runEditor(GoodsItems(m_ctx.database()).load(id));
    } catch (const DbError &e) {
        m_prompter.information(this, e.message());
    }
}

void GoodsManageWindow::retireGoods()
{
    const QList<int> ids = selectedGoodsIds();
    // Nothing happens with no goods or when the question is declined.
    if (ids.isEmpty() || !m_prompter.question(this, QStringLiteral("您确认要删除所选记录吗?")))
        return;
    try {
        const GoodsRetireResult result = GoodsCatalog(m_ctx.database()).retire(ids, m_ctx.session);
        // The list is reloaded before the refusals are shown, so it already reflects the goods
        // that were removed; each refusal is shown on its own line.
        reload();
        if (!result.refusals.isEmpty())
            m_prompter.information(this, result.refusals.join(QLatin1Char('\n')));
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

void GoodsManageWindow::mergeGoods()
{
    const QList<int> ids = selectedGoodsIds();
    if (ids.size() != 2)
        return;
    // The two ids are passed in selection order; after an accepted merge, the list moves to the
    // goods that was kept.
    GoodsUniteDialog dialog(m_ctx, ids.at(0), ids.at(1), this, m_prompter);
    if (dialog.exec() != QDialog::Accepted)
        return;
    reload();
    selectGoods(dialog.keptGoodsId());
}

void GoodsManageWindow::moveGoods(int goodsTypeId, const QString &caption)
{
    const QList<int> ids = selectedGoodsIds();
    if (ids.isEmpty())
        return;
    try {
        GoodsCatalog(m_ctx.database()).moveToType(ids, goodsTypeId, m_ctx.session);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    // The confirmation is shown only after a successful move, followed by a reload.
    m_prompter.information(this, QStringLiteral("选中商品已移动到类别") + caption + QStringLiteral("下"));
    reload();
}

void GoodsManageWindow::markGoods(const QString &identifier)
{
    // Flags apply to the current goods only, not to the whole selection.
    const int id = currentGoodsId();
    if (id == 0)
        return;
    try {
        GoodsCatalog(m_ctx.database()).setFlag({id}, identifier, m_ctx.session);
        reload();
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

void GoodsManageWindow::unmarkGoods()
{
    const int id = currentGoodsId();
    if (id == 0)
        return;
    try {
        GoodsCatalog(m_ctx.database()).clearFlag({id}, m_ctx.session);
        reload();
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

void GoodsManageWindow::importGoods()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("导入商品"), {},
                                                      QStringLiteral("Excel文件(*.xls *.xlsx);;CSV文件(*.csv)"));
    // A cancelled file dialog gives an empty path and imports nothing.
    if (!path.isEmpty())
        importFile(path);
}

void GoodsManageWindow::importFile(const QString &path)
{
    // Imported goods go to the current type, so at least one type must exist.
    if (m_types->typeCount() == 0) {
        m_prompter.information(this, QStringLiteral("请先添加分类！"));
        return;
    }
    const GoodsImportOutcome outcome = ImportGoods(m_ctx, this, path, m_types->currentTypeId(), m_prompter);
    // The tree reloads only when the import created types; the list reloads in every case.
    if (outcome.typesCreated)
        m_types->reload();
    reload();
}

void GoodsManageWindow::exportList()
{
    // The export callback may run after the model is gone; the QPointer turns that case into a
    // DbError instead of a dangling access.
    QPointer<QueryModel> source(m_model);
    ExportToExcel(this, m_grid->exportColumns(), [source]() -> std::unique_ptr<RowSource> {
        if (!source)
            throw DbError(QStringLiteral("没有可导出的数据"));
        // Row numbers are added under kRowNumberField to match the first export column.
        return std::make_unique<NumberedRows>(source->openRows(), QueryModel::kRowNumberField);
    }, m_model->decimals(), QStringLiteral("商品信息"));
}

void GoodsManageWindow::showSettings()
{
    // The rules edited here are read from the ini by GoodsInfoDialog::save at each save.
    GoodsSetDialog dialog(m_ctx.ini(), this);
    dialog.exec();
}

void GoodsManageWindow::closeWindow()
{
    CloseChildWindow(this);
}

void GoodsManageWindow::printList()
{
    ListPrint job;
    try {
        // Whether goods names are hidden is read for the current user; if that read fails, nothing
        // is printed.
        job.hideGoodsName = StockQueries::goodsNameHidden(m_ctx.database(), m_ctx.session.UserID);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    // The built-in layout is chosen by that same flag.
    job.builtin = GoodsListLayout(job.hideGoodsName);
    PrintQueryRows(this, m_ctx, *m_model, job, m_prompter);
}
