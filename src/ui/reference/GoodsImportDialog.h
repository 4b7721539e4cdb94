#pragma once
#include "widgets/Prompter.h"
#include <QString>

class AppContext;
class QWidget;

struct GoodsImportOutcome
{
    bool imported = false;       // rows were written
    bool typesCreated = false;   // the caller reloads its type tree
};

// 导入商品 (TFm_GoodMapField): opens the workbook, lets the user map its columns to the goods
// fields (captions preselected), then imports with a progress window whose 取消 writes nothing.
// Every failure is shown; nothing half-imported stays.
GoodsImportOutcome ImportGoods(AppContext &ctx, QWidget *parent, const QString &fileName, int goodsTypeId,
                               const Prompter &prompter = Prompter::messageBoxes());
