#pragma once
#include <QStyledItemDelegate>

// Draws the rows of audited records (ExamState 1) in dark green and the ExamState column as a
// check box.
class AuditedRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit AuditedRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
