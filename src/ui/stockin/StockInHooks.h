#pragma once
#include "widgets/GoodsPickerDialog.h"
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// A counterpart chosen in a full selection window: key and name.
struct PickedCounterpart
{
    int id = 0;
    QString name;
};

// Opens the partner window (partner kinds of a stock-in kind) or the department window in
// selection mode; nullopt when nothing was chosen.
using CounterpartPicker = std::function<std::optional<PickedCounterpart>(QWidget *parent, int stockTypeId)>;

// What the stock-in screens borrow from other screens; the main window's wiring supplies them.
// A missing picker hides its "…" button; the field still takes typed text and its drop-down list.
struct StockInHooks
{
    CounterpartPicker selectPartner;
    CounterpartPicker selectDepartment;
    QuickAddGoods quickAddGoods;
};
