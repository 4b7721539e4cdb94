#pragma once
#include "widgets/BillEditorFrame.h"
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
// Opens the partner editor (partner kind of the bill kind) or the department editor with the name
// filled in; the stored counterpart, or nullopt when nothing was stored.
using CounterpartCreator = std::function<std::optional<PickedCounterpart>(QWidget *parent, int kind, const QString &name)>;

// What the stock-in screens borrow from other screens; the main window's wiring supplies them.
// A missing picker hides its "…" button; the field still takes typed text and its drop-down list.
struct StockInHooks
{
    CounterpartPicker selectPartner;
    CounterpartPicker selectDepartment;
    CounterpartCreator createPartner;
    CounterpartCreator createDepartment;
    QuickAddGoods quickAddGoods;
};

// The creation of a missing counterpart of a bill kind for the editor frame; none without a creator.
inline BillEditorFrame::CounterpartCreator frameCreator(const CounterpartCreator &create, QWidget *parent, int kind)
{
    if (!create)
        return {};
    return [create, parent, kind](const QString &name) -> std::optional<std::pair<int, QString>> {
        const std::optional<PickedCounterpart> made = create(parent, kind, name);
        return made ? std::optional(std::pair{made->id, made->name}) : std::nullopt;
    };
}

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
