/*
 * Builds the stock-out goods picker and the issue confirmation that the picker and the bill editor
 * share. The picker's search and type lists come from ShipmentGoods, limited to the scope given at
 * construction. Each chosen grid row becomes a line for that row's storage. confirm hands the line
 * to confirmIssue, which opens GoodsLineDialog in issue mode with the stock of the line's goods
 * and storage plus what the bill itself holds. The caller's line is overwritten only when that
 * dialog is accepted.
 */
#include "ShipmentGoodsPicker.h"
#include "app/AppContext.h"
#include "stockout/ShipmentBill.h"
#include "documents/GoodsLookup.h"
#include "widgets/DataGrid.h"
#include "widgets/GoodsLineDialog.h"
#include "widgets/ShortStockDelegate.h"

bool confirmIssue(AppContext &ctx, BillLine &line, const GoodsRow *justAdded, bool stockLimit, const Prompter &prompter,
                  QWidget *parent, const std::function<int(QDialog &)> &run, double held)
{
    const ShipmentGoods goods(ctx.database());
    GoodsLookup lookup(ctx.database());
    // The second unit's name is looked up only for a just-added goods that has one; an existing
    // line passes an empty name.
    const QString subUnit = justAdded && justAdded->hasSubUnit ? lookup.unitName(justAdded->subUnitId) : QString();
    // The available stock is the stored balance plus held. For example, a balance of 3 with 5 held
    // by this bill's earlier save shows 8.
    GoodsLineDialog dialog(GoodsLineDialog::Mode::Issue, line, goods.stockAmount(line.goodsId, line.storageId) + held, justAdded, subUnit,
                           ctx.decimals, parent);
    // The price lambdas capture the goods key by value and the database by reference, so they do
    // not depend on line, which is overwritten on accept; each call builds a fresh ShipmentGoods.
    const int goodsId = line.goodsId;
    Database &db = ctx.database();
    dialog.setPriceChoices([&db, goodsId] { return ShipmentGoods(db).salePrice(goodsId); },
                           [&db, goodsId] { return ShipmentGoods(db).averagePurchasePrice(goodsId); });
    dialog.setStockLimit(stockLimit);
    dialog.setPrompter(prompter);
    // Batch choices are offered only when the session issues by batch number, and they are
    // computed for today's date.
    if (ctx.session.IssueByBatchNo)
        dialog.setBatchChoices(IssueBatches::choices(db, ctx.session, line.goodsId, line.storageId, QDate::currentDate()));
    // run decides how the dialog is executed (the picker passes runConfirmation). Any result but
    // Accepted returns false with line untouched.
    if (run(dialog) != QDialog::Accepted)
        return false;
    line = dialog.line();
    return true;
}

ShipmentGoodsPicker::ShipmentGoodsPicker(AppContext &ctx, const ShipmentGoodsScope &scope, QuickAddGoods quickAdd,
                                         const QHash<int, QString> &storages, bool stockLimit, Prompter prompter, QWidget *parent)
    : GoodsPickerDialog(ctx, scope.inStock ? QuickAddGoods() : std::move(quickAdd),
                        {QStringLiteral("TFm_SaleSelGoods"), QStringLiteral("ShipmentAutoSearch")}, parent),
      m_scope(scope), m_stockLimit(stockLimit)
{
    setPrompter(std::move(prompter));
    QueryModel *model = goodsGrid()->model();
    model->setCaption(QStringLiteral("StorageName"), QStringLiteral("所在仓库"));
    model->setCaption(QStringLiteral("Amount"), QStringLiteral("库存数量"));
    model->setHiddenFields({"GoodsID", "BarCode", "UnitPrice", "HasSubUnit", "SubUnitID", "SubUnitRate", "KeepQualityTerm",
                            "GoodsTypeID", "ProduceDate", "StorageID", "StockPrice", "LowerStorage"});
    goodsGrid()->view()->setItemDelegate(new ShortStockDelegate(QStringLiteral("Amount"), goodsGrid()->view()));
    setChosenStorageNames(storages);
    // The first search runs at construction, so the grid already has rows when the dialog is
    // shown.
    search();
}

BoundSql ShipmentGoodsPicker::searchStatement(const QString &key) const
{
    return ShipmentGoods(ctx().database()).search(key, m_scope);
}

BoundSql ShipmentGoodsPicker::typeStatement(int goodsTypeId) const
{
    return ShipmentGoods(ctx().database()).ofType(goodsTypeId, m_scope);
}

BillLine ShipmentGoodsPicker::newLine(const GoodsRow &goods) const
{
    // The storage is the StorageID of the grid's current row, which is the storage of the balance
    // row the user chose.
    BillLine line = ShipmentGoods(ctx().database()).lineFor(goods, goodsGrid()->currentValue(QStringLiteral("StorageID")).toInt());
    line.extra.remove(ShipmentLine::DeliverPrice);    // typed on the bill
    return line;
}

bool ShipmentGoodsPicker::confirm(BillLine &line, const GoodsRow *justAdded)
{
    return confirmIssue(ctx(), line, justAdded, m_stockLimit, prompter(), this,
                        [this](QDialog &dialog) { return runConfirmation(dialog); });
}
