/*
 * Opens GoodsInfoDialog modally for a new or a stored goods and reads the outcome from goodsId().
 * Creation returns that id itself; editing reports whether it is nonzero.
 */
#include "GoodsEntry.h"
#include "GoodsInfoDialog.h"
#include "app/AppContext.h"
#include "reference/GoodsTypes.h"

int CreateGoodsItem(AppContext &ctx, QWidget *parent, int goodsTypeId, const Prompter &prompter,
                    const std::function<void(QWidget *)> &unitMaintenance)
{
    Database &db = ctx.database();
    GoodsTypes types(db);
    // A type id of 0 or less picks the first type GoodsTypes::all() lists after prepareCatalogue.
    // With no types at all, the new record gets type 0.
    if (goodsTypeId <= 0) {
        types.prepareCatalogue();
        const QList<GoodsTypeNode> all = types.all();
        goodsTypeId = all.isEmpty() ? 0 : all.first().id;
    }
    GoodsInfoDialog dialog(ctx, GoodsItems(db).newRecord(goodsTypeId), parent, prompter);
    dialog.setUnitMaintenance(unitMaintenance);
    dialog.exec();
    return dialog.goodsId();
}

bool EditGoodsItem(AppContext &ctx, QWidget *parent, int goodsId, const Prompter &prompter,
                   const std::function<void(QWidget *)> &unitMaintenance)
{
    GoodsInfoDialog dialog(ctx, GoodsItems(ctx.database()).load(goodsId), parent, prompter);
    dialog.setUnitMaintenance(unitMaintenance);
    dialog.exec();
    // A dialog that was closed without saving leaves goodsId at 0, so the answer is false.
    return dialog.goodsId() != 0;
}
