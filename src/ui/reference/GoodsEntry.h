#pragma once
#include "widgets/Prompter.h"
#include <functional>

class AppContext;
class QWidget;

// The goods editor for other screens (the bills' quick creation of goods): a new goods of the
// type (0: the first type) in the modal editor. Answers the new GoodsID, or 0 when the user
// closed the editor without saving. unitMaintenance, when set, is what the "…" beside 基本单位 runs.
int CreateGoodsItem(AppContext &ctx, QWidget *parent, int goodsTypeId = 0,
                    const Prompter &prompter = Prompter::messageBoxes(),
                    const std::function<void(QWidget *)> &unitMaintenance = {});

// The same editor on a stored goods; answers true when it was saved.
bool EditGoodsItem(AppContext &ctx, QWidget *parent, int goodsId, const Prompter &prompter = Prompter::messageBoxes(),
                   const std::function<void(QWidget *)> &unitMaintenance = {});
