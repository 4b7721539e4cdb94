#pragma once
#include "data/Lookups.h"

class QComboBox;

// Fills the combo with the pick list of Lookups::comboItems: the blank "   " entry keyed "-99"
// first, then one entry per row. Each entry's key text is its item data (currentData()).
void FillComboFromTable(QComboBox *combo, Database &db, const QString &table, const QString &textField,
                        const QString &keyField, const QList<LookupFilter> &filters = {});
