#pragma once
#include "StockTypes.h"

class Database;

// Checks a document operation makes before it writes anything. Internal to the engine.
namespace DocumentRules {

// Locks the document's header row for the rest of the transaction (PostgreSQL row lock; SQLite
// holds the database write lock already) and answers whether it exists under that lock.
bool lockDocument(Database &db, StockDocKind kind, int id);
// Throws RuleError when a stock-in or stock-out bill's kind (StockTypeID / ShipmentTypeID) is
// empty, not in its kind table or without its operation type: its ledger rows would carry an
// operation type that moves no stock. Other kinds and missing documents pass.
void requireKnownKind(Database &db, StockDocKind kind, int id);

}
