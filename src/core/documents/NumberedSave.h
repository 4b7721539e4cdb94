#pragma once
#include "BillNumbering.h"
#include "engine/EngineWork.h"

// Runs one document save as one transaction, with the engine's write lock taken first. When the
// numbers it took were taken by another workstation meanwhile (a unique index clash) or the
// server broke a deadlock, the whole save runs again from the start. Joins the caller's
// transaction when one is open (then a clash is the caller's to handle).
template <typename Work>
auto runNumberedSave(Database &db, Work &&work) -> decltype(work())
{
    constexpr int kAttempts = 8;
    const bool outermost = db.transactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db);
            beginEngineWrite(db);
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                tx.commit();
                return;
            } else {
                auto result = work();
                tx.commit();
                return result;
            }
        } catch (const DbError &error) {
            if (!outermost || attempt >= kAttempts || !(isUniqueViolation(error) || isTransientConflict(error)))
                throw;
        }
        pauseBeforeRetry(attempt);
    }
}
