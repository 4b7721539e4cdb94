#pragma once
#include <QObject>

class QApplication;
class QWidget;

// Dialogs open wide enough to read: a dialog narrower than MinimumDialogWidth (28 Chinese
// characters) is widened when it is first shown; message boxes get the same width. A
// dialog's own larger size, its fixed or maximum width are left alone. Installed on the application
// once, it covers every dialog, including those built later.
class DialogFit : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    static void install(QApplication &app);
    static int minimumWidth(const QWidget &dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
