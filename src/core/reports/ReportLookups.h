#pragma once
#include "data/Lookups.h"
#include <QDate>

struct Session;

// The pick lists a report filter can be filled from.
// Partner: every business partner, whatever its kind.
enum class ReportLookup { Department, GoodsType, Customer, Supplier, StockInKind, StockOutKind, Storage, Partner };

namespace ReportLookups {
// The blank entry first (key Lookups::BlankKey), then the rows: trees (departments, goods types)
// in tree order with children indented under their parent, storages only those the user may see.
QList<LookupItem> items(Database &db, const Session &session, ReportLookup lookup);
// The partner's name; empty when there is none with the id.
QString partnerName(Database &db, int customerId);
// The monthly screens' years: 2006 up to the given year.
QList<int> reportYears(int currentYear);
}
