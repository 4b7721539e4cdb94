#pragma once
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

// Pieces the backup and restore dialogs share.
// The file box with its "…" button (Btn_Browse), which runs browse.
QHBoxLayout *MakeFileRow(QWidget *parent, QLineEdit *file, const std::function<void()> &browse);
// A button with its objectName.
QPushButton *MakeButton(QWidget *parent, const QString &text, const QString &objectName);
// The buttons at the lower right, the first one the default (Enter).
QHBoxLayout *MakeButtonRow(QPushButton *first, QPushButton *second);
