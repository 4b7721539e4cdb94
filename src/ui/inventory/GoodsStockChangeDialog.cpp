/*
 * Lists one goods item's stock movements into a DataGrid through StockQueries. Two optional dates
 * filter the list, and so does one storage when storageId is above 0; that storage's name is
 * fetched once for the status line. search() is the only reload path: the constructor, 检索,
 * navigation and remote-change notices all go through it. 上一条/下一条 do nothing until the opener sets
 * a navigator. When the navigator returns a goods item, it replaces m_goods and the list reloads
 * with the same dates and storage.
 */
#include "GoodsStockChangeDialog.h"
#include "StockGrid.h"
#include "app/AppContext.h"
#include "widgets/DataGrid.h"
#include "widgets/RemoteRefresh.h"
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kFormName = QStringLiteral("TFm_GoodsStockChange");
// The earliest date of the edits stands for "no date".
const QDate kNoDate(1900, 1, 1);
// A hidden key column that reloadKeepingRow reads to select the same movement again after a
// reload.
const QString kKeyField = QStringLiteral("MovementKey");

QDateEdit *createDateEdit(const QString &name)
{
    auto *edit = new QDateEdit;
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(kNoDate);
    return edit;
}

QPushButton *addButton(QHBoxLayout *row, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

StockGridSetup movementGridSpec()
{
    StockGridSetup setup;
    // In and out read as quantities like the balance, footer included (their names call for none).
    setup.captions = {{QStringLiteral("ChangeDate"), QStringLiteral("日期")},
                     {QStringLiteral("TypeName"), QStringLiteral("操作")},
                     {QStringLiteral("StorageName"), QStringLiteral("操作仓库")},
                     {QStringLiteral("StockIn"), QStringLiteral("入库"), FieldFormat::Amount},
                     {QStringLiteral("StockOut"), QStringLiteral("出库"), FieldFormat::Amount},
                     {QStringLiteral("RetainAmount"), QStringLiteral("剩余库存")},
                     {QStringLiteral("CustomerName"), QStringLiteral("单位或部门名称")},
                     {QStringLiteral("DeliverAddress"), QStringLiteral("送货地址")},
                     {QStringLiteral("PaperCode"), QStringLiteral("原始单号")},
                     {QStringLiteral("Remark"), QStringLiteral("备注")}};
    // These columns stay in the rows but are not shown; kKeyField has to stay here for the row to
    // be found again after a remote refresh.
    setup.hiddenFields = {QStringLiteral("ChangeType"), QStringLiteral("StorageID"), QStringLiteral("SortRank"),
                          kKeyField};
    // The footer sums only 入库 and 出库; the running balance has no sum.
    setup.sumFields = {QStringLiteral("StockIn"), QStringLiteral("StockOut")};
    return setup;
}
}

GoodsStockChangeDialog::GoodsStockChangeDialog(AppContext &ctx, int storageId, const GoodsRef &goods, QWidget *parent,
                                               Prompter prompter)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_prompter(std::move(prompter))
    , m_storageId(storageId)
    , m_goods(goods)
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("出入库明细"));
    // Storage 0 means all storages, so no name is looked up and the status line names only the
    // goods.
    if (m_storageId > 0)
        m_storageName = StockQueries(ctx.database(), ctx.session).storageName(m_storageId);

    auto *filters = new QHBoxLayout;
    m_from = createDateEdit(QStringLiteral("DE_StartDate"));
    m_to = createDateEdit(QStringLiteral("DE_EndDate"));
    filters->addWidget(new QLabel(QStringLiteral("开始日期")));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("结束日期")));
    filters->addWidget(m_to);
    connect(addButton(filters, QStringLiteral("检索(&F)"), QStringLiteral("Btn_Search")), &QPushButton::clicked, this,
            &GoodsStockChangeDialog::search);
    filters->addStretch();
    connect(addButton(filters, QStringLiteral("上一条(&P)"), QStringLiteral("Btn_Prior")), &QPushButton::clicked, this,
            [this] { step(-1); });
    connect(addButton(filters, QStringLiteral("下一条(&N)"), QStringLiteral("Btn_Next")), &QPushButton::clicked, this,
            [this] { step(1); });
    connect(addButton(filters, QStringLiteral("导出(&E)"), QStringLiteral("Btn_Export")), &QPushButton::clicked, this,
            &GoodsStockChangeDialog::exportList);
    connect(addButton(filters, QStringLiteral("退出(&X)"), QStringLiteral("Btn_Exit")), &QPushButton::clicked, this,
            &QDialog::reject);

    m_grid = createStockGrid(ctx, kFormName, movementGridSpec(), this);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("StatusBar"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);
    resize(900, 520);
    // A remote stock change reloads the list and then tries to select the row with the same
    // MovementKey again.
    refreshOnRemoteChange(this, ctx.remote, stockChangeKinds(), [this] { reloadKeepingRow(m_grid, kKeyField, [this] { search(); }); });
    search();
}


QString GoodsStockChangeDialog::statusText() const
{
    if (m_storageId > 0)
        return QStringLiteral("查看仓库:") + m_storageName + QStringLiteral(",商品名称:") + m_goods.name;
    return QStringLiteral("商品名称:") + m_goods.name;
}

QDate GoodsStockChangeDialog::dateOf(const QDateEdit *edit) const
{
    // A date picked as 1900-01-01 on purpose also leaves that side open, since it equals the
    // sentinel.
    return edit->date() == kNoDate ? QDate() : edit->date();
}

void GoodsStockChangeDialog::setDateRange(const QDate &from, const QDate &to)
{
    // An invalid date is stored as the sentinel, so the edit shows it as blank.
    m_from->setDate(from.isValid() ? from : kNoDate);
    m_to->setDate(to.isValid() ? to : kNoDate);
}

void GoodsStockChangeDialog::search()
{
    // The status text is set before the query, so after navigating it names the new goods even if
    // the query fails.
    m_status->setText(statusText());
    try {
        const BoundSql stmt = StockQueries(m_ctx.database(), m_ctx.session)
                                  .movements(m_goods.goodsId, m_storageId, dateOf(m_from), dateOf(m_to));
        runStockQuery(m_grid, stmt, this, m_prompter);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

void GoodsStockChangeDialog::step(int direction)
{
    if (!m_navigator)
        return;
    // An empty optional means there is no goods item in that direction; m_goods and the list stay
    // as they were.
    if (const auto next = m_navigator(direction)) {
        m_goods = *next;
        search();
    }
}

void GoodsStockChangeDialog::exportList()
{
    exportStockGrid(m_grid, StockQueries::movementExportFields(), QStringLiteral("出入库明细"), this);
}
