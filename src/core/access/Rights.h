#pragma once
#include <QSet>

class Database;
struct Session;

// Fixed right ids of the rights catalogue.
namespace RightId {
enum : int {
    StockIn = 1, StockOut = 2, StockCheck = 3, Transfer = 4, StockQuery = 5, StockWarning = 7,
    PurchaseReports = 8, SalesReports = 9, ProductionReports = 10, FinancialAnalysis = 11,
    Company = 12, Departments = 13, Users = 14, Roles = 15, Suppliers = 16, Customers = 17,
    RelatedCompanies = 18, Units = 19, Storages = 20, Goods = 21, Backup = 22, Restore = 23,
    RequisitionReports = 25, MovementReports = 26, ProductionFormulas = 27, TransferReports = 28,
    OpeningStock = 61,
};
}

class Rights
{
public:
    explicit Rights(Database &db) : m_db(db) {}
    // True for an unrestricted user (UserType 0); otherwise when one of the user's roles holds the right.
    bool HasRight(int userId, int userType, int rightId) const;
    bool HasRight(const Session &session, int rightId) const;
    // Every right the user's roles hold (what a login keeps for the session).
    QSet<int> rightsOfUser(int userId) const;
private:
    Database &m_db;
};
