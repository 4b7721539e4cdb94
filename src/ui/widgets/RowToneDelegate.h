#pragma once
#include <QStyledItemDelegate>

// Colours the text of a query list's rows by a hidden field: RowTone::Alert red,
// RowTone::Warning olive.
class RowToneDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    RowToneDelegate(const QString &field, QObject *parent) : QStyledItemDelegate(parent), m_field(field) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QString m_field;
};
