#pragma once
#include <QString>

class QDialog;
class QGridLayout;
class QLineEdit;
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
