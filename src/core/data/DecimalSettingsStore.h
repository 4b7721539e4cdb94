#pragma once
#include "app/AppContext.h"

class Database;

// Reads and writes the one row of DecimaLengthSet: the decimals shown for quantities, prices
// and money. Counts are kept within 0 to 8; a missing row or column keeps the start value 2.
class DecimalSettingsStore
{
public:
    static constexpr int kMaxDecimals = 8;
    explicit DecimalSettingsStore(Database &db) : m_db(db) {}
    DecimalSettings load() const;
    // Writes the row (creating it when missing) in one transaction.
    void save(const DecimalSettings &settings) const;
private:
    Database &m_db;
};
