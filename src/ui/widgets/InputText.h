#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

// A modal one-line input: caption, word-wrapped prompt, one edit of at most 255 characters
// (shown as '*' when masked), OK and Cancel.
class InputTextDialog : public QDialog
{
    Q_OBJECT
public:
    InputTextDialog(const QString &caption, const QString &prompt, const QString &value, bool masked,
                    QWidget *parent = nullptr);
    QString value() const;
    QLineEdit *edit() const { return m_edit; }
private:
    QLineEdit *m_edit;
};

// Shows the dialog centred; on OK stores the edited text in value and answers true.
bool InputText(QWidget *parent, const QString &caption, const QString &prompt, QString &value, bool masked = false);
