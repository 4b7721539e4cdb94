/*
 * Draws one chosen column as a centered check box instead of its number. The column is found by
 * the field name the model reports through FieldNameRole, compared without case. The box is
 * checked only when the edit value is exactly 1, and every other column draws as usual.
 */
#pragma once
#include "data/QueryModel.h"
#include <QStyledItemDelegate>

// Shows the 0/1 column of one field as a check box instead of the number.
class CheckColumnDelegate : public QStyledItemDelegate
{
public:
    CheckColumnDelegate(QString field, QObject *parent) : QStyledItemDelegate(parent), m_field(std::move(field)) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString field = index.model()->headerData(index.column(), Qt::Horizontal, QueryModel::FieldNameRole).toString();
        if (field.compare(m_field, Qt::CaseInsensitive) != 0)
            return;
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = index.data(Qt::EditRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        option->displayAlignment = Qt::AlignCenter;
        // Clearing the text stops the number from being drawn beside the check box.
        option->text.clear();
    }

private:
    QString m_field;
};
