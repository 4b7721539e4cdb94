/*
 * Provides pieces shared by reference-data dialogs: a labelled line edit placed in a grid, an OK
 * and Cancel button row, and a wrapper that runs a core call and shows why it was refused.
 */
#include "ReferenceForm.h"
#include "data/DbError.h"
#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLineEdit *addFormEdit(QGridLayout *grid, int row, int column, const QString &label, const QString &objectName, int maxLength,
                       int span)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    auto *caption = new QLabel(label);
    // The buddy lets the label's mnemonic move focus into the edit.
    caption->setBuddy(edit);
    grid->addWidget(caption, row, column);
    grid->addWidget(edit, row, column + 1, 1, span);
    return edit;
}

QPushButton *addOkCancelButtons(QDialog *dialog, QBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), dialog);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), dialog);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // Only Cancel is connected here; the caller connects the returned OK button to its own save.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    return ok;
}

bool runFormSave(QWidget *dialog, const Prompter &prompter, const std::function<void()> &save, const QString &blankMessage,
                 QWidget *blankEdit)
{
    try {
        save();
        return true;
    } catch (const RuleError &e) {
        prompter.information(dialog, e.message());
        // Focus moves only when the refusal text equals blankMessage exactly and an edit was
        // given; other refusals leave focus where it is.
        if (e.message() == blankMessage && blankEdit)
            blankEdit->setFocus();
    } catch (const DbError &e) {
        prompter.error(dialog, e.message());
    }
    return false;
}
