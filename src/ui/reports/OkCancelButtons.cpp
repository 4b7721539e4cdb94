/*
 * Builds the shared 确定/取消 buttons. LayOutFormDialog calls MakeOkCancel and stacks the form above a
 * right-aligned button row.
 */
#include "OkCancelButtons.h"
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

std::pair<QPushButton *, QPushButton *> MakeOkCancel(QDialog *dialog)
{
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), dialog);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), dialog);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}

void LayOutFormDialog(QDialog *dialog, QFormLayout *form)
{
    const auto [ok, cancel] = MakeOkCancel(dialog);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // This gives the dialog its top-level layout.
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
}
