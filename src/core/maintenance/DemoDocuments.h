#pragma once
#include "DemoCatalog.h"

namespace DemoDocuments {

// Writes opening stock and options.bills documents in date order. A running stock per goods and
// storage keeps issues, counts and transfers within what is there, as in a real warehouse.
// Fills the opening-stock, bill and line counts of the summary.
void create(Database &db, const DemoCatalog &catalog, const DemoOptions &options, DemoRandom &random,
            const DemoData::Progress &progress, DemoSummary &summary);

}
