#pragma once
#include "reference/TextWidths.h"
#include "widgets/Prompter.h"
#include <QGridLayout>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <functional>

class QDialog;
class QPushButton;
class QBoxLayout;

// Pieces the reference-data dialogs share.

// A label and a one-line edit in a form grid: the label at (row, column), the edit beside it.
// maxLength 0 leaves the edit unlimited; span > 1 lets the edit take more grid columns.
QLineEdit *addFormEdit(QGridLayout *grid, int row, int column, const QString &label, const QString &objectName, int maxLength,
                       int span = 1);
// "确定(&O)" (Btn_OK, the default button) and "取消(&C)" (Btn_Cancel, rejects) at the right of a
// new row of the layout; returns the OK button for the dialog to connect.
QPushButton *addOkCancelButtons(QDialog *dialog, QBoxLayout *layout);
// Runs a core call for a screen (a dialog's 确定, a window's command): true when it went through.
// A refusal is shown (and, when it is blankMessage, the focus goes to blankEdit); a database error
// is shown as an error.
bool runFormSave(QWidget *dialog, const Prompter &prompter, const std::function<void()> &save, const QString &blankMessage,
                 QWidget *blankEdit);

// One text field of a record on a form: its column (the edit is "Edt_" + column, as long as the
// column allows), the record member it edits, its label and its place in the grid.
template <typename Record>
struct RecordFormField
{
    const char *column;
    QString Record::*member;
    QString label;
    int row;
    int gridColumn;    // 0 or 2: left or right half
    int span = 1;
};

// Puts the fields' edits into the grid, in the fields' order (which is the tab order), filled
// from the record; returns them by column name.
template <typename Record>
QHash<QString, QLineEdit *> addRecordForm(QGridLayout *grid, const QString &table, const QList<RecordFormField<Record>> &fields,
                                          const Record &record)
{
    QHash<QString, QLineEdit *> edits;
    for (const RecordFormField<Record> &f : fields) {
        const QString column = QString::fromLatin1(f.column);
        QLineEdit *edit = addFormEdit(grid, f.row, f.gridColumn, f.label, QStringLiteral("Edt_") + column,
                                      textColumnWidth(table, column), f.span);
        edit->setText(record.*f.member);
        edits.insert(column, edit);
    }
    return edits;
}

template <typename Record>
void readRecordForm(const QHash<QString, QLineEdit *> &edits, const QList<RecordFormField<Record>> &fields, Record &record)
{
    for (const RecordFormField<Record> &f : fields)
        record.*f.member = edits.value(QString::fromLatin1(f.column))->text();
}
