#pragma once
#include <QStringList>

class Database;

// The order of the printed lines of stock-in bills, kept in SysParam StockReportSortIndex
// (0 entry order, 1 goods name, 2 code, 3 specification, 4 model) and read by every print.
class BillPrintSettings
{
public:
    explicit BillPrintSettings(Database &db) : m_db(db) {}

    // The orders as the settings dialog offers them, by index.
    static QStringList sortOrderNames();
    // The stored order; a value outside the list reads as entry order.
    int stockInSortIndex() const;
    // Throws RuleError for an index outside the list.
    void setStockInSortIndex(int index);

private:
    Database &m_db;
};
