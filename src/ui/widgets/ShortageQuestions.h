#pragma once
#include "Prompter.h"
#include "stockout/StockLimit.h"
#include <optional>

// Saves a document that may take more than the stock holds: each shortage known before is asked
// about first; when the save finds others (another workstation took stock since the question),
// those are asked about and the save runs again. Empty when the user answers No.
template <typename Save>
auto saveAskingShortages(const Prompter &prompter, QWidget *parent, QList<StockShortage> agreed, Save &&save)
    -> std::optional<decltype(save(agreed))>
{
    auto ask = [&](const QList<StockShortage> &shortages) {
        for (const StockShortage &shortage : shortages) {
            if (!prompter.question(parent, shortage.question()))
                return false;
        }
        return true;
    };
    if (!ask(agreed))
        return std::nullopt;
    for (;;) {
        try {
            return save(agreed);
        } catch (const StockShortageError &e) {
            if (!ask(e.shortages()))
                return std::nullopt;
            agreed += e.shortages();
        }
    }
}
