#pragma once
#include "widgets/CounterpartField.h"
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

// The "…" of a counterpart field running picker for a bill kind; none without a picker.
inline CounterpartField::Picker fieldPicker(const CounterpartPicker &picker, QWidget *parent, int kind)
{
    if (!picker)
        return {};
    return [picker, parent, kind]() -> std::optional<CounterpartField::Choice> {
        const std::optional<PickedCounterpart> picked = picker(parent, kind);
        return picked ? std::optional(CounterpartField::Choice{picked->id, picked->name}) : std::nullopt;
    };
}
