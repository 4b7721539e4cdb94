/*
 * Hosts the partner window in select mode inside a modal, resizable dialog. partnerChosen stores
 * the id and name and accepts the dialog, and closeRequested rejects it. The stored choice is
 * returned after exec, and stays -1 with an empty name when nothing was chosen.
 */
#include "SelectPartner.h"
#include "PartnerWindow.h"
#include <QDialog>
#include <QVBoxLayout>

PartnerChoice SelectPartner(AppContext &ctx, PartnerKind kind, QWidget *parent, const Prompter &prompter)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SelectPartner"));
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *window = new PartnerWindow(ctx, kind, PartnerWindow::Mode::Select, &dialog);
    window->setPrompter(prompter);
    layout->addWidget(window);
    dialog.setWindowTitle(window->windowTitle());
    dialog.resize(900, 560);
    PartnerChoice choice;
    // Capturing choice and dialog by reference is sound here because exec blocks until the dialog
    // closes.
    QObject::connect(window, &PartnerWindow::partnerChosen, &dialog, [&](int id, const QString &name) {
        choice = {id, name};
        dialog.accept();
    });
    QObject::connect(window, &PartnerWindow::closeRequested, &dialog, &QDialog::reject);
    dialog.exec();
    return choice;
}
