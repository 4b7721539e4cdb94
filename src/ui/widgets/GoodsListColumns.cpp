/*
 * Sets the captions of the goods-list fields by name and hides the key, unit and type fields that
 * the pickers read but do not show.
 */
#include "GoodsListColumns.h"
#include "data/QueryModel.h"

void setGoodsListColumns(QueryModel &model)
{
    model.setCaptions({{"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"}, {"Model", "商品型号"},
                       {"GoodsUnitName", "单位"}, {"Color", "颜色"}, {"ProducingArea", "产地"}, {"LowerStorage", "最低库存"},
                       {"StockPrice", "参考进价"}, {"Brand", "商品品牌"}, {"SalePrice", "预设售价"}, {"Manufacturer", "厂商"},
                       {"Remark", "备注"}, {"BarCode", "条形码"}, {"ProduceDate", "生产日期"}});
    // Hidden fields stay in the model, so code such as the pickers' GoodsID lookups can still read
    // them by name.
    model.setHiddenFields({"GoodsID", "UnitPrice", "HasSubUnit", "SubUnitID", "SubUnitRate", "KeepQualityTerm", "GoodsTypeID", "StorageID"});
}
