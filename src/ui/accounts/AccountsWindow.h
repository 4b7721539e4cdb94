#pragma once
#include "accounts/AccountService.h"
#include "widgets/Prompter.h"
#include <QWidget>
#include <functional>

class AccountEditDialog;
class AppContext;
class DataGrid;
class OptionalDateEdit;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class SettlementDialog;

// What the accounts screen borrows from other screens; the main window's wiring supplies them.
struct AccountsHooks
{
    std::function<void(QWidget *parent, int billId)> openBill;    // 查看出库单 / 查看入库单
    std::function<void()> openAgeing;                             // 账龄分析
};

// 应收管理 / 应付管理 (TFm_AccountReceivable / TFm_AccountPayable): the records with their filters
// above, the current record's settlement entries below. Every change goes through the core and
// re-reads the list, keeping the current record and entry.
class AccountsWindow : public QWidget
{
    Q_OBJECT
public:
    AccountsWindow(AppContext &ctx, AccountSide side, AccountsHooks hooks, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    // Tests fill and confirm the dialogs the window opens.
    void setEditorHook(std::function<void(AccountEditDialog *)> hook) { m_editorHook = std::move(hook); }
    void setSettlementHook(std::function<void(SettlementDialog *)> hook) { m_settlementHook = std::move(hook); }
    DataGrid *grid() const { return m_grid; }
    DataGrid *settlementGrid() const { return m_regGrid; }
    QMenu *popup() const { return m_popup; }

public slots:
    void refresh();
    void refreshSettlements();
    void addRecord();
    void editRecord();
    void deleteRecord();
    void auditRecord();
    void cancelAudit();
    void viewBill();
    void addSettlement();
    void editSettlement();
    void deleteSettlement();
    void printList();
    void closeWindow();

private:
    int currentId() const;
    bool currentAudited() const;
    void runEditor(int id);
    void runSettlement(int regId);
    // Runs a change of the core; a refusal is shown. Re-reads the list either way.
    bool change(const std::function<void()> &work, const QString &done = {});
    void updatePopup();

    AppContext &m_ctx;
    AccountService m_service;
    AccountsHooks m_hooks;
    Prompter m_prompter = Prompter::messageBoxes();
    std::function<void(AccountEditDialog *)> m_editorHook;
    std::function<void(SettlementDialog *)> m_settlementHook;
    OptionalDateEdit *m_from;
    OptionalDateEdit *m_to;
    QLineEdit *m_partner;
    QLineEdit *m_goods;
    QPushButton *m_showAll;
    DataGrid *m_grid;
    DataGrid *m_regGrid;
    QMenu *m_popup;
    QAction *m_auditAction;
    QAction *m_cancelAuditAction;
    QAction *m_viewBillAction;
};
