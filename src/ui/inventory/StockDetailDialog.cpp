/*
 * Shows one goods item's stock detail as tabs: a read-only form of its base data, then four grids
 * built from the detailPages table. Each grid is filled by a StockQueries member called with the
 * goods id. The table is built again on every call, and its order must match m_grids, because
 * loadPage and the remote-refresh handler find a page's query and key field by the same index.
 * Database errors while building or loading are shown through the prompter. A remote stock change
 * reloads every grid while keeping the user's row.
 */
#include "StockDetailDialog.h"
#include "StockGrid.h"
#include "app/AppContext.h"
#include "data/TextHelpers.h"
#include "widgets/DataGrid.h"
#include "widgets/RemoteRefresh.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kFormName = QStringLiteral("TFm_StockDetail");

// One tab of the dialog: its caption, how its grid looks, the query that fills it and the field
// that identifies its rows.
struct DetailPage
{
    QString title;
    StockGridSetup setup;
    // Pointer to a const StockQueries member that takes the goods id. It is called on a
    // StockQueries built fresh for each load.
    BoundSql (StockQueries::*statement)(int) const;
    // The line's id, which keeps the user's row when the list is read again.
    QString keyField;
};

// The order here (初始库存, 进货明细, 出货明细, 盘点明细) is the index order of m_grids and grids(). Each setup
// gives the captions, the hidden fields, the summed fields and its own layout suffix, so every tab
// keeps a separate layout file. The shared ExportColumn values are reused so that columns with the
// same meaning get the same caption on every page.
QList<DetailPage> detailPages()
{
    const ExportColumn amount{QStringLiteral("Amount"), QStringLiteral("数量")};
    const ExportColumn unitPrice{QStringLiteral("UnitPrice"), QStringLiteral("单价")};
    const ExportColumn total{QStringLiteral("TotalPrice"), QStringLiteral("总价")};
    const ExportColumn partner{QStringLiteral("CName"), QStringLiteral("单位或部门名称")};
    const ExportColumn manager{QStringLiteral("Manager"), QStringLiteral("经办人")};
    const ExportColumn remark{QStringLiteral("Remark"), QStringLiteral("备注")};
    const QString userName = QStringLiteral("UserName");
    return {
        {QStringLiteral("初始库存"),
         {{{QStringLiteral("InitDate"), QStringLiteral("初始日期")},
           {QStringLiteral("GoodsUnitName"), QStringLiteral("单位")},
           amount,
           {QStringLiteral("Price"), QStringLiteral("单价")},
           {QStringLiteral("Cost"), QStringLiteral("总价")},
           {userName, QStringLiteral("经办人")},
           {QStringLiteral("StorageName"), QStringLiteral("所在仓库")}},
          {QStringLiteral("InitID"), QStringLiteral("StorageID"), QStringLiteral("Remark")},
          {QStringLiteral("Amount"), QStringLiteral("Cost")},
          QStringLiteral("FristCfg.Ini")},
         &StockQueries::initialStock, QStringLiteral("InitID")},
        {QStringLiteral("进货明细"),
         {{partner,
           {QStringLiteral("StorageName"), QStringLiteral("收货仓库")},
           {QStringLiteral("StockDate"), QStringLiteral("进货日期")},
           amount, unitPrice, total, manager, remark,
           {QStringLiteral("ProduceDate"), QStringLiteral("生产日期")},
           {QStringLiteral("PeriodOfValidity"), QStringLiteral("有效期止")},
           {QStringLiteral("BatchNo"), QStringLiteral("批次")}},
          {QStringLiteral("StockBillID"), QStringLiteral("DetailID"), QStringLiteral("StockTypeID"), userName},
          {QStringLiteral("Amount"), QStringLiteral("TotalPrice")},
          QStringLiteral("SecondCfg.Ini")},
         &StockQueries::stockInLines, QStringLiteral("DetailID")},
        {QStringLiteral("出货明细"),
         {{partner,
           {QStringLiteral("StorageName"), QStringLiteral("出货仓库")},
           {QStringLiteral("ShipmentDate"), QStringLiteral("出货日期")},
           amount, unitPrice, total, remark, manager},
          {QStringLiteral("ShipmentBillID"), QStringLiteral("DetailID"), userName},
          {QStringLiteral("Amount"), QStringLiteral("TotalPrice")},
          QStringLiteral("ThirdCfg.Ini")},
         &StockQueries::stockOutLines, QStringLiteral("DetailID")},
        {QStringLiteral("盘点明细"),
         {{manager,
           {QStringLiteral("CheckDate"), QStringLiteral("盘点日期")},
           {QStringLiteral("Amount"), QStringLiteral("库存数量")},
           {QStringLiteral("BalanceAmount"), QStringLiteral("盘点数量变化")},
           {QStringLiteral("CheckAmount"), QStringLiteral("盘点数量")},
           remark,
           {userName, QStringLiteral("制单人")}},
          {QStringLiteral("CheckID"), QStringLiteral("CheckDetailID")},
          {QStringLiteral("Amount"), QStringLiteral("BalanceAmount"), QStringLiteral("CheckAmount")},
          QStringLiteral("ForthCfg.Ini")},
         &StockQueries::checkLines, QStringLiteral("CheckDetailID")},
    };
}

// Adds a captioned, read-only line edit with the given object name. The form's widget takes it
// over once it is added.
void addReadOnly(QFormLayout *form, const QString &caption, const QString &value, const QString &name)
{
    auto *edit = new QLineEdit(value);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    form->addRow(caption, edit);
}
}

StockDetailDialog::StockDetailDialog(AppContext &ctx, int goodsId, QWidget *parent, Prompter prompter)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_prompter(std::move(prompter))
    , m_goodsId(goodsId)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("库存详细"));
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl"));
    // If the base-data read throws, no grid tab is created and m_grids stays empty. The later
    // loops run over m_grids.size(), so they touch only the grids that exist.
    try {
        m_pages->addTab(buildBaseInfoPage(goodsId, StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID)),
                        QStringLiteral("商品基本信息"));
        for (const DetailPage &page : detailPages()) {
            DataGrid *grid = createStockGrid(ctx, kFormName, page.setup, m_pages);
            m_grids << grid;
            m_pages->addTab(grid, page.title);
        }
        // Loading starts only after every tab exists. loadPage catches its own errors, so one
        // failing page does not stop the others from loading.
        for (int i = 0; i < m_grids.size(); ++i)
            loadPage(i);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
    // The page table is built again here only to find each grid's key field. Index i pairs the
    // grid with its page because both follow the order of detailPages.
    refreshOnRemoteChange(this, ctx.remote, stockChangeKinds(), [this] {
        const QList<DetailPage> pages = detailPages();
        for (int i = 0; i < m_grids.size(); ++i)
            reloadKeepingRow(m_grids.at(i), pages.at(i).keyField, [this, i] { loadPage(i); });
    });
    // Opens on the base-data tab, whatever tab was added last.
    m_pages->setCurrentIndex(0);

    auto *close = new QPushButton(QStringLiteral("关闭(&C)"));
    close->setObjectName(QStringLiteral("Btn_Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(860, 520);
}

// Builds a StockQueries on the current database and session each time, so a reload uses the
// context as it is now.
void StockDetailDialog::loadPage(int index)
{
    try {
        const StockQueries queries(m_ctx.database(), m_ctx.session);
        // Calls the page's member pointer on queries with the goods id and runs the statement it
        // returns in that page's grid. runStockQuery reports its own query errors.
        runStockQuery(m_grids.at(index), (queries.*detailPages().at(index).statement)(m_goodsId), this, m_prompter);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

QWidget *StockDetailDialog::buildBaseInfoPage(int goodsId, bool nameHidden)
{
    // Throws DbError on failure, which the constructor's try block catches.
    const GoodsBaseInfo info = StockQueries(m_ctx.database(), m_ctx.session).goodsBaseInfo(goodsId);
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // When names are hidden for this user, the form leaves out the name row entirely rather than
    // showing it empty.
    if (!nameHidden)
        addReadOnly(form, QStringLiteral("商品名称"), info.goodsName, QStringLiteral("Edt_GoodsName"));
    addReadOnly(form, QStringLiteral("商品编码"), info.goodCode, QStringLiteral("Edt_GoodCode"));
    addReadOnly(form, QStringLiteral("商品规格"), info.goodsSpec, QStringLiteral("Edt_Spec"));
    addReadOnly(form, QStringLiteral("商品型号"), info.model, QStringLiteral("Edt_Model"));
    addReadOnly(form, QStringLiteral("商品品牌"), info.brand, QStringLiteral("Edt_Brand"));
    addReadOnly(form, QStringLiteral("商品产地"), info.producingArea, QStringLiteral("Edt_ProducingArea"));
    addReadOnly(form, QStringLiteral("生产厂家"), info.manufacturer, QStringLiteral("Edt_Manufacturer"));
    addReadOnly(form, QStringLiteral("基本单位"), info.unitName, QStringLiteral("Edt_Unit"));
    addReadOnly(form, QStringLiteral("预设售价"), formatNumber(info.salePrice, m_ctx.decimals.price), QStringLiteral("Edt_SalePrice"));
    addReadOnly(form, QStringLiteral("备注"), info.remark, QStringLiteral("Edt_Remark"));
    addReadOnly(form, QStringLiteral("成本价"), formatNumber(info.stockPrice, m_ctx.decimals.price), QStringLiteral("Edt_StockPrice"));
    // Fixed two decimals in a field at least eight wide, for example 12.5 shows as "   12.50". It
    // does not use the decimal settings that the prices use.
    addReadOnly(form, QStringLiteral("库存数量"), QString::asprintf("%8.2f", info.stockAmount), QStringLiteral("Edt_StockAmount"));
    return page;
}
