#pragma once
#include "BalanceUpdater.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include <type_traits>

// Runs one engine operation as a transaction (joining the caller's when one is open) and tells
// the open windows once the outermost transaction has committed. Internal to the engine.
template <typename Work>
auto runEngineWrite(Database &db, StockNotifier *notifier, Work &&work) -> decltype(work())
{
    Transaction tx(db);
    beginEngineWrite(db);
    auto notify = [&] {
        if (notifier && db.transactionDepth() == 0)
            emit notifier->stockChanged();
    };
    if constexpr (std::is_void_v<decltype(work())>) {
        work();
        tx.commit();
        notify();
    } else {
        auto result = work();
        tx.commit();
        notify();
        return result;
    }
}
