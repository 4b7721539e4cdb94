#pragma once

class Database;

namespace DemoPosting {
// Writes the ledger rows of every document and every balance row, set-based, exactly as posting
// each document one by one leaves them. Replaces what StockHistory and GoodsStock held.
void postAll(Database &db, int userId);
}
