#pragma once
#include <QTableWidgetItem>

// A table cell holding a number: right-aligned, as numbers are in every grid.
inline QTableWidgetItem *NumberCell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
