#pragma once
#include "BuiltinLayouts.h"

// Built-in layouts of the list prints outside the report screens.

// 库存清单 of the stock summary: landscape A4, "仓库:" with the field StorageName under the
// title, the goods columns and the total of 预售总值.
ReportLayout StockListLayout();

// The partner address book: title 通讯录 (the window replaces it with its caption), the contact
// columns with nameCaption over the name, "共 N 页" and "第 N 页" at the foot.
ReportLayout AddressBookLayout(const QString &nameCaption);

// The goods list of the goods catalogue (商品清单); without 商品名称 when the user may not see it.
ReportLayout GoodsListLayout(bool hideGoodsName);

// A plain built-in list (TabularLayout): the 商品名称 column (GoodsName) left out when the user
// may not see goods names, and no "合计" row when no column is summed.
ReportLayout PlainListLayout(const QString &title, QList<ReportColumn> columns, bool hideGoodsName,
                             QPageLayout::Orientation orientation = QPageLayout::Portrait);
