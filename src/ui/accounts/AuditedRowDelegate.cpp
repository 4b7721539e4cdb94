/*
 * Colours each cell of a row whose ExamState is 1 dark green and draws the ExamState cell as a
 * centred check box with its text cleared. Cells of a model that is not a QueryModel keep the
 * default style, because ExamState can only be read by name from a QueryModel.
 */
#include "AuditedRowDelegate.h"
#include "data/QueryModel.h"

void AuditedRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *model = qobject_cast<const QueryModel *>(index.model());
    if (!model)
        return;
    const QString state = QStringLiteral("ExamState");
    const bool audited = model->value(index.row(), state).toInt() == 1;
    if (audited)
        option->palette.setColor(QPalette::Text, QColor(0, 102, 0));
    if (index.column() == model->columnOf(state)) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = audited ? Qt::Checked : Qt::Unchecked;
        option->text.clear();
        option->displayAlignment = Qt::AlignCenter;
    }
}
