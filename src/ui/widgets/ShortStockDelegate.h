#pragma once
#include <QStyledItemDelegate>

// Draws a stock column of a query list in red where the stock is 0 or less.
class ShortStockDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ShortStockDelegate(const QString &field, QObject *parent) : QStyledItemDelegate(parent), m_field(field) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QString m_field;
};
