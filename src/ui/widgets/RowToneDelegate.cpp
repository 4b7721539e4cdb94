/*
 * Tints the text of a query list's rows by a tone read from a field of the same row, on top of the
 * default style options.
 */
#include "RowToneDelegate.h"
#include "data/QueryModel.h"
#include "reports/ReportDefinition.h"

void RowToneDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *model = qobject_cast<const QueryModel *>(index.model());
    if (!model)
        return;
    // Every column reads the same field, so a whole row shares one colour.
    switch (RowTone(model->value(index.row(), m_field).toInt())) {
    case RowTone::Alert:
        option->palette.setColor(QPalette::Text, Qt::red);
        break;
    case RowTone::Warning:
        option->palette.setColor(QPalette::Text, QColor(128, 128, 0));
        break;
    case RowTone::Normal:
        break;
    }
}
