#pragma once
#include <utility>

class QDialog;
class QFormLayout;
class QPushButton;

// The 确定(&O) / 取消(&C) pair of a dialog (Btn_OK accepts, Btn_Cancel rejects); the caller places them.
std::pair<QPushButton *, QPushButton *> MakeOkCancel(QDialog *dialog);

// Lays out a small dialog: the form above, 确定 and 取消 at the lower right.
void LayOutFormDialog(QDialog *dialog, QFormLayout *form);
