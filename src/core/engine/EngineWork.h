#pragma once
#include "BalanceUpdater.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include <type_traits>

// True for a deadlock or serialisation failure the server resolved by aborting this transaction;
// running the whole unit of work again then succeeds.
bool isTransientConflict(const DbError &error);
// Short random pause before the next attempt.
void pauseBeforeRetry(int attempt);

// Runs one engine operation as a transaction (joining the caller's when one is open) and tells
// the open windows once the outermost transaction has committed. Internal to the engine.
template <typename Work>
auto runEngineWriteOnce(Database &db, StockNotifier *notifier, Work &work) -> decltype(work())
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

// The outermost operation is tried again when the server aborted it to break a deadlock (the
// balance rows a goods rebuild adds can only be locked once the rebuild is under way).
template <typename Work>
auto runEngineWrite(Database &db, StockNotifier *notifier, Work &&work) -> decltype(work())
{
    constexpr int kAttempts = 8;
    const bool outermost = db.transactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        try {
            return runEngineWriteOnce(db, notifier, work);
        } catch (const DbError &error) {
            if (!outermost || attempt >= kAttempts || !isTransientConflict(error))
                throw;
        }
        pauseBeforeRetry(attempt);
    }
}
