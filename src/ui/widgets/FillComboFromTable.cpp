/*
 * Adds each pick-list item from Lookups::comboItems to the combo in order, storing its key as item
 * data.
 */
#include "FillComboFromTable.h"
#include <QComboBox>

void FillComboFromTable(QComboBox *combo, Database &db, const QString &table, const QString &textField,
                        const QString &keyField, const QList<LookupFilter> &filters)
{
    const QList<LookupItem> items = Lookups::comboItems(db, table, textField, keyField, filters);
    for (const LookupItem &item : items)
        combo->addItem(item.text, item.key);
}
