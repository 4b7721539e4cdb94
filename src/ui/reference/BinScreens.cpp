/*
 * Implements the bin editor, the bin list and the per-bin stock inquiry. BinEditor loads the
 * record through BinService when id > 0. It fills the storage combo from the storages the session
 * may use plus the bin's own storage, and save() writes name, remark and storage back. BinWindow
 * gives a ClassifierList runEditor<BinEditor> for editing and BinService::remove for deleting.
 * BinStockWindow runs BinService::stockQuery with the two name filters and the show-zero toggle:
 * at construction, on Enter in either filter box, on 查询 and on each toggle. binStockColumns()
 * supplies both the grid captions (without 序号) and the export columns.
 */
#include "BinScreens.h"
#include "ClassifierList.h"
#include "app/AppContext.h"
#include "data/StorageAccess.h"
#include "inventory/StockGrid.h"
#include "reference/BinService.h"
#include "widgets/DataGrid.h"
#include "widgets/FillComboFromTable.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "widgets/ChildWindows.h"
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kBinForm = QStringLiteral("TFm_GoodsSection");
const QString kBinStockForm = QStringLiteral("TFm_GoodsSectionQuery");

const QList<ExportColumn> &binStockColumns()
{
    // Built once and shared. The row-number entry comes first so that mid(1) can strip it for the
    // grid.
    static const QList<ExportColumn> columns = {
        {kRowNumberField, QStringLiteral("序号")},
        {QStringLiteral("GoodsName"), QStringLiteral("商品名称")},
        {QStringLiteral("GoodCode"), QStringLiteral("商品编码")},
        {QStringLiteral("Spec"), QStringLiteral("商品规格")},
        {QStringLiteral("Model"), QStringLiteral("商品型号")},
        {QStringLiteral("StorageName"), QStringLiteral("仓库")},
        {QStringLiteral("GoodsSectionName"), QStringLiteral("库位")},
        {QStringLiteral("StockIn"), QStringLiteral("入库数量"), FieldFormat::Amount},
        {QStringLiteral("StockOut"), QStringLiteral("出库数量"), FieldFormat::Amount},
        {QStringLiteral("Rest"), QStringLiteral("剩余数量"), FieldFormat::Amount},
    };
    return columns;
}
}

BinEditor::BinEditor(AppContext &ctx, int id, QWidget *parent)
    : RecordEditor(QStringLiteral("TFm_GoodsSectionEdit"), QStringLiteral("库位编辑"), parent)
    , m_ctx(ctx)
    , m_id(id)
{
    m_name = addLine(QStringLiteral("GoodsSectionName"), QStringLiteral("库位名称"), 100);
    m_remark = addLine(QStringLiteral("Remark"), QStringLiteral("备注"), 255);
    m_storage = new QComboBox;
    m_storage->setObjectName(QStringLiteral("CB_Storage"));
    form()->addRow(QStringLiteral("所在仓库"), m_storage);
    registerField(QStringLiteral("StorageID"), m_storage);
    // Only an id above 0 reads the database; a new bin starts from a default BinRecord.
    const BinRecord bin = id > 0 ? BinService(ctx.database(), ctx.session).load(id) : BinRecord{};
    QVariantList storages;
    for (int storageId : StorageAccess(ctx.database()).allowedStorageIds(ctx.session))
        storages << storageId;
    // Adds the bin's own storage even when the session's allowed list lacks it, so an existing bin
    // still shows where it is.
    if (bin.storageId > 0)
        storages << bin.storageId;
    // The StorageID filter pairs the combo with the ids gathered above; each entry shows
    // StorageName and carries StorageID as data.
    FillComboFromTable(m_storage, ctx.database(), QStringLiteral("StorageInfo"), QStringLiteral("StorageName"),
                       QStringLiteral("StorageID"), {{QStringLiteral("StorageID"), storages}});
    m_name->setText(bin.name);
    m_remark->setText(bin.remark);
    // Matched as text, because save() reads the data back as text. A storage not in the combo
    // gives findData -1, which qMax turns into the first entry.
    m_storage->setCurrentIndex(qMax(0, m_storage->findData(QString::number(bin.storageId))));
}

int BinEditor::save()
{
    // The combo's Lookups::BlankKey entry is saved as storage 0.
    const int storageId = m_storage->currentData().toString().toInt();
    return BinService(m_ctx.database(), m_ctx.session)
        .save({m_id, m_name->text(), m_remark->text(), storageId == Lookups::BlankKey ? 0 : storageId});
}

BinWindow::BinWindow(AppContext &ctx, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(kBinForm);
    setWindowTitle(QStringLiteral("库位管理"));
    ClassifierList::Commands commands;
    commands.edit = &runEditor<BinEditor>;
    // ctx is captured by reference inside the list's commands, so the AppContext must outlive the
    // list.
    commands.remove = [&ctx](int id) { BinService(ctx.database(), ctx.session).remove(id); };
    commands.exportName = QStringLiteral("库位管理");
    commands.deleteQuestion = QStringLiteral("您确认要删除当前记录吗?");
    m_list = new ClassifierList(ctx, kBinForm, commands, this);
    // GoodsSectionID has no caption, so useGrid hides it while still using it as the record key.
    m_list->useGrid(BinService::listSql(),
                    {{QStringLiteral("GoodsSectionName"), QStringLiteral("库位名称")},
                     {QStringLiteral("StorageName"), QStringLiteral("所在仓库")},
                     {QStringLiteral("Remark"), QStringLiteral("库位描述")}},
                    QStringLiteral("GoodsSectionID"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    // 退出 closes this MDI child rather than a dialog.
    connect(m_list, &ClassifierList::exitRequested, this, [this] { CloseChildWindow(this); });
}

BinStockWindow::BinStockWindow(AppContext &ctx, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
{
    setObjectName(kBinStockForm);
    setWindowTitle(QStringLiteral("库位查询"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_showZero = bar->addAction(QStringLiteral("显示剩余数量为0的记录(&Z)"));
    m_showZero->setObjectName(QStringLiteral("TB_ShowZero"));
    m_showZero->setCheckable(true);
    // Checked before the toggled connection is made, so no search runs from setting it here.
    m_showZero->setChecked(true);
    connect(m_showZero, &QAction::toggled, this, &BinStockWindow::search);
    QAction *exportAction = bar->addAction(QStringLiteral("导出(&O)"), this, &BinStockWindow::exportList);
    exportAction->setObjectName(QStringLiteral("TB_Export"));
    QAction *exitAction = bar->addAction(QStringLiteral("退出(&X)"), this, [this] { CloseChildWindow(this); });
    exitAction->setObjectName(QStringLiteral("TB_Exit"));
    layout->addWidget(bar);

    auto *filters = new QHBoxLayout;
    m_goodsName = new QLineEdit;
    m_goodsName->setObjectName(QStringLiteral("Edt_GoodsName"));
    m_binName = new QLineEdit;
    m_binName->setObjectName(QStringLiteral("Edt_GoodsSectionName"));
    auto *searchButton = new QPushButton(QStringLiteral("查询(&F)"));
    searchButton->setObjectName(QStringLiteral("Btn_Search"));
    filters->addWidget(new QLabel(QStringLiteral("商品名称")));
    filters->addWidget(m_goodsName, 1);
    filters->addWidget(new QLabel(QStringLiteral("库位名称")));
    filters->addWidget(m_binName, 1);
    filters->addWidget(searchButton);
    filters->addStretch(1);
    layout->addLayout(filters);
    // Enter in either filter box runs the same search as the button.
    for (QLineEdit *edit : {m_goodsName, m_binName})
        connect(edit, &QLineEdit::returnPressed, this, &BinStockWindow::search);
    connect(searchButton, &QPushButton::clicked, this, &BinStockWindow::search);

    StockGridSetup setup;
    // The grid drops the 序号 entry; the export keeps the full list with kRowNumberField.
    setup.captions = binStockColumns().mid(1);
    setup.hiddenFields = {QStringLiteral("GoodsSectionID"), QStringLiteral("GoodsID")};
    // The three quantity columns are the ones totalled; the two ids stay out of sight.
    setup.sumFields = {QStringLiteral("StockIn"), QStringLiteral("StockOut"), QStringLiteral("Rest")};
    m_grid = createStockGrid(ctx, kBinStockForm, setup, this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    layout->addWidget(m_grid, 1);
    // The first search runs before any setPrompter() call can reach this window, so its errors use
    // the default message boxes.
    search();
}

void BinStockWindow::search()
{
    // The filter texts are passed exactly as typed, without trimming.
    const BoundSql stmt = BinService::stockQuery({m_goodsName->text(), m_binName->text(), m_showZero->isChecked()});
    runStockQuery(m_grid, stmt, this, m_prompter);
}

void BinStockWindow::exportList()
{
    // The export uses the full column list, 序号 included.
    exportStockGrid(m_grid, binStockColumns(), QStringLiteral("库位信息"), this);
}
