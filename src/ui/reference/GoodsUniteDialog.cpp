/*
 * Builds the 商品合并 dialog: a read-only grid listing the two goods from GoodsMerge::listSql under a
 * red warning, with 确定 and 取消. The user picks one row, and keptGoodsId reads that row's GoodsID.
 * mergeNow runs on 确定: it takes the other of the two ids given to the constructor, asks for
 * confirmation and hands both ids to GoodsMerge. The dialog closes only after a successful merge.
 */
#include "GoodsUniteDialog.h"
#include "app/AppContext.h"
#include "reference/GoodsFieldNames.h"
#include "reference/GoodsMerge.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

GoodsUniteDialog::GoodsUniteDialog(AppContext &ctx, int firstGoodsId, int secondGoodsId, QWidget *parent, Prompter prompter)
    : QDialog(parent), m_ctx(ctx), m_prompter(std::move(prompter)), m_first(firstGoodsId), m_second(secondGoodsId)
{
    setObjectName(QStringLiteral("TFm_GoodsUnite"));
    setWindowTitle(QStringLiteral("商品合并"));
    m_grid = new DataGrid;
    auto *model = new QueryModel(ctx.database());
    QHash<QString, QString> captions{
        {QStringLiteral("GoodsName"), QStringLiteral("商品名称")},   {QStringLiteral("GoodCode"), QStringLiteral("商品编码")},
        {QStringLiteral("Spec"), QStringLiteral("商品规格")},        {QStringLiteral("Model"), QStringLiteral("商品型号")},
        {QStringLiteral("Color"), QStringLiteral("颜色")},           {QStringLiteral("ProducingArea"), QStringLiteral("产地")},
        {QStringLiteral("ProduceDate"), QStringLiteral("生产日期")}, {QStringLiteral("KeepQualityTerm"), QStringLiteral("保质期")},
        {QStringLiteral("LowerStorage"), QStringLiteral("最低库存")}, {QStringLiteral("TopStorage"), QStringLiteral("最高库存")},
        {QStringLiteral("StockPrice"), QStringLiteral("参考进价")},  {QStringLiteral("Brand"), QStringLiteral("商品品牌")},
        {QStringLiteral("SalePrice"), QStringLiteral("预设售价")},   {QStringLiteral("Manufacturer"), QStringLiteral("厂商")},
        {QStringLiteral("Remark"), QStringLiteral("备注")},          {QStringLiteral("BarCode"), QStringLiteral("条形码")}};
    // Only the first six user-defined captions are used, one each for CustomField1 to
    // CustomField6, so the list must hold at least six entries.
    const QStringList custom = GoodsFieldNames::customFieldCaptions(ctx.database());
    for (int i = 1; i <= 6; ++i)
        captions.insert(QStringLiteral("CustomField%1").arg(i), custom.at(i - 1));
    // The extra price columns get numbered captions, e.g. SalePrice3 shows as 预设售价3.
    for (int i = 2; i <= 5; ++i)
        captions.insert(QStringLiteral("SalePrice%1").arg(i), QStringLiteral("预设售价%1").arg(i));
    model->setCaptions(captions);
    // GoodsID stays in the model so keptGoodsId can read it, but it is not shown.
    model->setHiddenFields({QStringLiteral("GoodsID")});
    m_grid->setModel(model);
    ApplyGridStyle(*m_grid, ctx.decimals);
    m_grid->setFooterCount(QStringLiteral("GoodsName"));
    m_grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    const BoundSql stmt = GoodsMerge::listSql(firstGoodsId, secondGoodsId);
    model->setQuery(stmt.sql, stmt.params);
    // The first row starts chosen, so 确定 works without a click; which goods that is follows the
    // query's row order.
    m_grid->view()->selectRow(0);

    auto *warning = new QLabel(QStringLiteral("    商品合并后，不可恢复，请慎重操作，下边两条记录，选\n"
                                              "中的商品记录会被保留，未选中的记录会被删除，操作前请确\n"
                                              "认选择是否正确，商品合并前最好先备份数据库。"));
    warning->setObjectName(QStringLiteral("Lbl_Warning"));
    warning->setStyleSheet(QStringLiteral("color: #a00000;"));
    auto *buttons = new QDialogButtonBox;
    auto *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    auto *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // accepted goes to mergeNow rather than accept, so the dialog closes only when the merge
    // succeeds.
    connect(buttons, &QDialogButtonBox::accepted, this, &GoodsUniteDialog::mergeNow);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    resize(760, 300);
}

int GoodsUniteDialog::keptGoodsId() const
{
    const int row = m_grid->currentRow();
    // With no current row this gives 0, which mergeNow treats as nothing chosen.
    return row < 0 ? 0 : intValue(m_grid->model()->value(row, QStringLiteral("GoodsID")));
}

bool GoodsUniteDialog::mergeNow()
{
    const int kept = keptGoodsId();
    // With nothing chosen, or if the user declines, nothing is merged and the dialog stays open.
    if (kept == 0 || !m_prompter.question(this, QStringLiteral("您确认选中的记录为要保留的商品，现在进行商品合并吗？")))
        return false;
    // The removed goods is whichever of the two was not chosen: with ids 12 and 30 and the row of
    // 30 chosen, 12 is removed.
    const int removed = kept == m_first ? m_second : m_first;
    try {
        GoodsMerge(m_ctx.database(), m_ctx.session, &m_ctx.notifier).merge(kept, removed);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return false;
    }
    m_prompter.information(this, QStringLiteral("商品合并操作完成！"));
    accept();
    return true;
}
