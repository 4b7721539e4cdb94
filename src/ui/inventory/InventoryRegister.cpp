/*
 * Shared add, edit and delete handling for the inventory registers. Each add or edit runs the
 * kind's editor modally and refreshes the list on every save. Afterwards it posts the stored
 * document again through StockDocuments. Delete asks first and hands the removal to runDelete.
 */
#include "InventoryRegister.h"
#include "app/AppContext.h"
#include "engine/StockDocuments.h"
#include "widgets/BillEditorFrame.h"
#include <QAction>

InventoryRegister::InventoryRegister(AppContext &ctx, QWidget *parent) : RegisterFrame(ctx, parent)
{
}

int InventoryRegister::runEditor(BillEditorFrame &dialog)
{
    // saved ends up holding the last id reported by the saved signal, and stays 0 when nothing was
    // saved.
    int saved = 0;
    dialog.setPrompter(prompter());
    // The list follows each save while the bill stays open.
    connect(&dialog, &BillEditorFrame::saved, this, [this, &saved](int id) {
        saved = id;
        refresh();
    });
    // The hook sees the dialog before exec, so tests can drive it.
    if (m_editorHook)
        m_editorHook(&dialog);
    dialog.exec();
    return saved;
}

void InventoryRegister::repost(int id)
{
    try {
        StockDocuments docs(ctx().database(), ctx().session, &ctx().notifier);
        // The Exists check skips posting an id that has no stored document.
        if (docs.Exists(documentKind(), id))
            docs.Post(documentKind(), id);
    } catch (const DbError &e) {
        showFailure(e);
    }
}

int InventoryRegister::addBill(int)
{
    std::unique_ptr<BillEditorFrame> dialog;
    try {
        dialog = openEditor(0);
    } catch (const DbError &e) {
        prompter().error(this, e.message());
        // A failure to open a new bill is shown as an error, and 0 means nothing was added.
        return 0;
    }
    const int id = runEditor(*dialog);
    // Only a bill that was actually saved is posted again.
    if (id > 0)
        repost(id);
    return id;
}

void InventoryRegister::editBill(int billId)
{
    std::unique_ptr<BillEditorFrame> dialog;
    try {
        dialog = openEditor(billId);
    } catch (const DbError &e) {
        prompter().information(this, e.message());
        return;
    }
    runEditor(*dialog);
    // This runs even when the edit was cancelled, which posts the stored lines again unchanged.
    repost(billId);
}

bool InventoryRegister::deleteBill(int billId)
{
    if (!prompter().question(this, aboutCurrentBill(deleteQuestion())))
        return false;
    return runDelete([&] { StockDocuments(ctx().database(), ctx().session, &ctx().notifier).Delete(documentKind(), billId); });
}
