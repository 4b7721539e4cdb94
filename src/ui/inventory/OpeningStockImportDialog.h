#pragma once
#include "widgets/Prompter.h"
#include <QString>
#include <functional>

class AppContext;
class MapFieldDialog;
class QWidget;

// 库存导入 (TFm_StockMapField): reads the workbook, lets the user map its captions and choose the
// goods duplicate rule (名称相同 always; 编码相同, 规格相同, 型号相同), then imports with progress and
// cancel. Messages go through the prompter; true when rows were imported. mapHook sees the
// mapping dialog before it runs (tests).
bool ImportOpeningStock(AppContext &ctx, QWidget *parent, const QString &path, const Prompter &prompter,
                        const std::function<void(MapFieldDialog *)> &mapHook = {});
