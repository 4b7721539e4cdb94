#pragma once
#include <utility>

class QDialog;
class QPushButton;

// The 确定(&O) / 取消(&C) pair of a dialog (Btn_OK accepts, Btn_Cancel rejects); the caller places them.
std::pair<QPushButton *, QPushButton *> MakeOkCancel(QDialog *dialog);
