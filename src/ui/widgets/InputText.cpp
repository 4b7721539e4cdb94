/*
 * Builds a modal dialog with a prompt label, one line edit and OK and Cancel buttons. InputText
 * runs that dialog and writes the edited text back to the caller only when the user answers OK.
 */
#include "InputText.h"
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

InputTextDialog::InputTextDialog(const QString &caption, const QString &prompt, const QString &value, bool masked,
                                 QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InputText"));
    setWindowTitle(caption);
    auto *label = new QLabel(prompt, this);
    label->setObjectName(QStringLiteral("Lbl_Prompt"));
    label->setWordWrap(true);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edt_Value"));
    // The limit also cuts a preset value that is longer than 255 characters.
    m_edit->setMaxLength(255);
    m_edit->setText(value);
    m_edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    // The whole preset text is selected, so the first key typed replaces it.
    m_edit->selectAll();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button texts are set directly, so they do not depend on which Qt translations are
    // loaded.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

QString InputTextDialog::value() const
{
    return m_edit->text();
}

bool InputText(QWidget *parent, const QString &caption, const QString &prompt, QString &value, bool masked)
{
    InputTextDialog dialog(caption, prompt, value, masked, parent);
    // On Cancel or Esc the caller's value is left unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.value();
    return true;
}
