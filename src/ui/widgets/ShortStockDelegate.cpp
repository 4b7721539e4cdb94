/*
 * Colours a stock cell's text red when its displayed value is zero or below.
 */
#include "ShortStockDelegate.h"
#include "data/QueryModel.h"
#include <QLocale>

void ShortStockDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *model = qobject_cast<const QueryModel *>(index.model());
    if (!model || index.column() != model->columnOf(m_field))
        return;
    const double stock = QLocale::c().toDouble(index.data(Qt::DisplayRole).toString().remove(QLatin1Char(',')));
    if (stock <= 0)
        option->palette.setColor(QPalette::Text, Qt::red);
}
