#pragma once
#include <QStringList>

// The fields a stored bill layout can show for a report family (1 stock-in, 2 stock-out and
// delivery notes): the bill's header values first, then its line fields.
QStringList billPrintFields(int reportTypeId);
