/*
 * Shows one side's account records with filters above them and the current record's settlement
 * entries below, and sends every add, edit, delete, audit and settlement command through
 * AccountService. refresh builds an AccountListFilter from the panel, re-runs the list query,
 * returns to the record that was current and reloads that record's entries. A change of current
 * row reloads the entries and the command enabling. Core changes go through change, which shows
 * refusals and always re-reads. Dialogs go through runDialog, so tests can drive them by hooks
 * instead of modal windows.
 */
#include "AccountsWindow.h"
#include "AccountEditDialog.h"
#include "AuditedRowDelegate.h"
#include "SettlementDialog.h"
#include "app/AppContext.h"
#include "inventory/StockGrid.h"
#include "reports/ListLayouts.h"
#include "reports/ListPrint.h"
#include "reports/OptionalDateEdit.h"
#include "reports/ReportDefinition.h"
#include "widgets/ChildWindows.h"
#include "widgets/DataGrid.h"
#include "widgets/GridSelection.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Key column of the settlement entries: it is hidden in the grid, yet used to find the same entry
// again after every re-read.
const QString kRegId = QStringLiteral("RegID");

// Goes back to the row of key; without one (or when it is gone) the first row is current.
void keepRow(DataGrid *grid, const QString &field, int key)
{
    // selectGridRow fails when no row has that key, for example after the record was deleted or
    // filtered out. Row 0 is then taken, and an empty grid keeps no current row.
    if (key > 0 && selectGridRow(grid, field, key))
        return;
    if (grid->model()->rowCount() > 0)
        grid->view()->selectRow(0);
}

// Captions, money formats and footer sums of the record grid come from the side's table
// description. The receivable side fixes the partner caption as 客户姓名, while the payable side uses
// its own partnerCaption.
StockGridSetup recordGrid(const AccountTables &t)
{
    StockGridSetup s;
    s.captions = {{"HappenDate", "发生日期"}, {t.dueDate, t.dueCaption},
                  {"PartnerName", t.side == AccountSide::Receivable ? QStringLiteral("客户姓名") : t.partnerCaption},
                  {"BillNo", "单据号"}, {t.shouldColumn, t.shouldCaption, FieldFormat::Money},
                  {t.realColumn, t.realCaption, FieldFormat::Money}, {"Balance", "余额", FieldFormat::Money},
                  {"UserName", "经办人"}, {"ExamState", "审核状态"}, {"ExamUserName", "审核人"}, {"ExamDate", "审核日期"},
                  {"Remark", "备注"}};
    // The key, partner id, bill link and AccountID are loaded but hidden, because currentId,
    // updatePopup and viewBill read them from the current row.
    s.hiddenFields = {t.key, t.partner, t.billLink, "AccountID"};
    s.sumFields = {t.shouldColumn, t.realColumn, "Balance"};
    return s;
}

StockGridSetup settlementGridSetup(const AccountTables &t)
{
    StockGridSetup s;
    s.captions = {{"RegDate", "登记日期"}, {t.regMoney, "登记金额", FieldFormat::Money}, {"UserName", "经办人"},
                  {t.regMan, t.regManCaption}, {"Remark", "备注"}};
    s.hiddenFields = {kRegId, t.key};
    s.sumFields = {t.regMoney};
    // Both grids are created under the same formName, so the settlement grid keeps its column
    // layout under its own suffix and does not overwrite the record grid's saved layout.
    s.layoutSuffix = QStringLiteral("RegCfg.Ini");
    return s;
}

// Runs a dialog of the window (a test hook drives it instead when set). Returns the key it saved,
// 0 when nothing was saved, -1 when the record it should show is gone (the error was shown).
template <class Dialog, class... Args>
int runDialog(const Prompter &prompter, QWidget *parent, const std::function<void(Dialog *)> &hook, Args &&...args)
{
    // Dialog constructors throw DbError when the stored record or entry no longer exists. The
    // error is shown and -1 returned, so the caller re-reads the list to drop the gone row but
    // selects nothing.
    std::unique_ptr<Dialog> dialog;
    try {
        dialog = std::make_unique<Dialog>(std::forward<Args>(args)..., parent);
    } catch (const DbError &e) {
        prompter.error(parent, e.message());
        return -1;
    }
    // The dialog gets the window's prompter before it runs, so its messages go wherever the
    // window's go, tests included.
    dialog->setPrompter(prompter);
    // With a hook set the dialog is never shown modally: the hook fills and confirms it, and
    // savedId is read afterwards exactly as after exec.
    if (hook)
        hook(dialog.get());
    else
        dialog->exec();
    return dialog->savedId();
}

} // namespace

// Builds the tool bar, the filter panel and a vertical splitter with the record grid (stretch 3)
// over the settlement bar and grid (stretch 2), wires the signals and ends with refresh, so the
// window opens already filled.
AccountsWindow::AccountsWindow(AppContext &ctx, AccountSide side, AccountsHooks hooks, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_service(ctx.database(), ctx.session, side), m_hooks(std::move(hooks))
{
    const AccountTables &t = m_service.tables();
    const bool receivable = side == AccountSide::Receivable;
    const QString formName = receivable ? QStringLiteral("TFm_AccountReceivable") : QStringLiteral("TFm_AccountPayable");
    setObjectName(formName);
    setWindowTitle(t.caption);
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Creates a named action on a tool bar and connects it to a member slot or a lambda. The
    // object names give tests and saved layouts stable handles.
    const auto add = [this](QToolBar *on, const QString &text, const char *name, auto slot) {
        QAction *action = on->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QAction *addAction = add(bar, QStringLiteral("添加(&A)"), "TB_Add", &AccountsWindow::addRecord);
    QAction *deleteAction = add(bar, QStringLiteral("删除(&D)"), "TB_Delete", &AccountsWindow::deleteRecord);
    QAction *editAction = add(bar, QStringLiteral("修改(&E)"), "TB_Edit", &AccountsWindow::editRecord);
    m_auditAction = add(bar, QStringLiteral("审核(&U)"), "TB_Audit", &AccountsWindow::auditRecord);
    m_cancelAuditAction = add(bar, QStringLiteral("取消审核(&N)"), "TB_CancelAudit", &AccountsWindow::cancelAudit);
    m_viewBillAction = add(bar, QStringLiteral("查看") + t.billCaption + QStringLiteral("(&V)"), "TB_ViewBill", &AccountsWindow::viewBill);
    // Ageing analysis belongs to another screen, so without an openAgeing hook this command does
    // nothing.
    add(bar, QStringLiteral("账龄分析(&G)"), "TB_Ageing", [this] {
        if (m_hooks.openAgeing)
            m_hooks.openAgeing();
    });
    add(bar, QStringLiteral("打印(&P)"), "TB_Print", &AccountsWindow::printList);
    add(bar, QStringLiteral("导出(&O)"), "TB_Export", [this] { m_grid->exportToExcel(m_service.tables().printTitle); });
    add(bar, QStringLiteral("退出(&X)"), "TB_Exit", &AccountsWindow::closeWindow);
    layout->addWidget(bar);

    auto *panel = new QHBoxLayout;
    m_from = new OptionalDateEdit;
    m_from->setObjectName(QStringLiteral("Edt_From"));
    m_to = new OptionalDateEdit;
    m_to->setObjectName(QStringLiteral("Edt_To"));
    m_partner = new QLineEdit;
    m_partner->setObjectName(QStringLiteral("Edt_Partner"));
    m_goods = new QLineEdit;
    m_goods->setObjectName(QStringLiteral("Edt_GoodsName"));
    auto *search = new QPushButton(QStringLiteral("检索(&F)"));
    search->setObjectName(QStringLiteral("Btn_Search"));
    m_showAll = new QPushButton(QStringLiteral("显示全部"));
    m_showAll->setObjectName(QStringLiteral("Btn_ShowAll"));
    // 显示全部 is a toggle: each toggle re-runs the query with showAll taken from its checked state.
    m_showAll->setCheckable(true);
    panel->addWidget(new QLabel(QStringLiteral("发生日期从")));
    panel->addWidget(m_from);
    panel->addWidget(new QLabel(QStringLiteral("至")));
    panel->addWidget(m_to);
    panel->addWidget(new QLabel(t.partnerCaption));
    panel->addWidget(m_partner);
    panel->addWidget(new QLabel(QStringLiteral("商品名称")));
    panel->addWidget(m_goods);
    panel->addWidget(search);
    panel->addWidget(m_showAll);
    panel->addStretch();
    layout->addLayout(panel);

    auto *split = new QSplitter(Qt::Vertical);
    m_grid = createStockGrid(ctx, formName, recordGrid(t), this);
    m_grid->setFooterCount(QStringLiteral("PartnerName"));
    // The delegate paints audited rows in a distinct colour and draws ExamState as a check box.
    m_grid->view()->setItemDelegate(new AuditedRowDelegate(m_grid->view()));
    split->addWidget(m_grid);

    auto *lower = new QWidget;
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *regBar = new QToolBar;
    regBar->setObjectName(QStringLiteral("RegToolBar"));
    regBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    add(regBar, t.regCaption + QStringLiteral("(&S)"), "TB_RegAdd", &AccountsWindow::addSettlement);
    add(regBar, QStringLiteral("修改(&M)"), "TB_RegEdit", &AccountsWindow::editSettlement);
    add(regBar, QStringLiteral("删除(&R)"), "TB_RegDelete", &AccountsWindow::deleteSettlement);
    lowerLayout->addWidget(regBar);
    m_regGrid = createStockGrid(ctx, formName, settlementGridSetup(t), lower);
    m_regGrid->setFooterCount(QStringLiteral("RegDate"));
    lowerLayout->addWidget(m_regGrid);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    QTableView *view = m_grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu"));
    // The pop-up reuses the tool bar's actions, so the enabling set in updatePopup applies to both
    // places at once.
    m_popup->addActions({addAction, deleteAction, editAction, m_auditAction, m_cancelAuditAction, m_viewBillAction});
    // Enabling is checked again just before the menu opens, for the row that is current at that
    // moment.
    connect(m_popup, &QMenu::aboutToShow, this, &AccountsWindow::updatePopup);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { m_popup->popup(view->viewport()->mapToGlobal(pos)); });
    // Activating a record opens the editor, which refuses audited records itself.
    connect(m_grid, &DataGrid::rowActivated, this, &AccountsWindow::editRecord);
    // A new current record first reloads its entries and then the command enabling, which depends
    // only on the record row.
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] {
        refreshSettlements();
        updatePopup();
    });
    connect(m_regGrid, &DataGrid::rowActivated, this, &AccountsWindow::editSettlement);
    connect(search, &QPushButton::clicked, this, &AccountsWindow::refresh);
    connect(m_showAll, &QPushButton::toggled, this, &AccountsWindow::refresh);
    connect(m_partner, &QLineEdit::returnPressed, this, &AccountsWindow::refresh);
    connect(m_goods, &QLineEdit::returnPressed, this, &AccountsWindow::refresh);
    resize(1000, 620);
    refresh();
}

// Returns 0 for an empty grid or when no row is current; callers treat any value <= 0 as "no
// record".
int AccountsWindow::currentId() const
{
    if (m_grid->model()->rowCount() == 0 || m_grid->currentRow() < 0)
        return 0;
    return m_grid->currentValue(m_service.tables().key).toInt();
}

bool AccountsWindow::currentAudited() const
{
    // Only ExamState 1 counts as audited; any other value, including a missing one, does not.
    return m_grid->currentValue(QStringLiteral("ExamState")).toInt() == 1;
}

void AccountsWindow::updatePopup()
{
    // Audit is offered only for a record not yet audited, cancel audit only for an audited one,
    // and 查看 only when the bill link is above 0; a record with link 0 has it disabled.
    const bool any = currentId() > 0;
    m_auditAction->setEnabled(any && !currentAudited());
    m_cancelAuditAction->setEnabled(any && currentAudited());
    m_viewBillAction->setEnabled(any && m_grid->currentValue(m_service.tables().billLink).toInt() > 0);
}

void AccountsWindow::refresh()
{
    // The current key is taken before the query replaces the rows, since it cannot be read
    // afterwards.
    const int keep = currentId();
    AccountListFilter filter;
    filter.from = m_from->value();
    filter.to = m_to->value();
    filter.partnerName = m_partner->text();
    filter.goodsName = m_goods->text();
    filter.showAll = m_showAll->isChecked();
    runStockQuery(m_grid, m_service.listSql(filter), this, m_prompter);
    keepRow(m_grid, m_service.tables().key, keep);
    // The entries depend on the record made current by keepRow, so they are reloaded after it, not
    // before.
    refreshSettlements();
    updatePopup();
}

void AccountsWindow::refreshSettlements()
{
    // The current entry's RegID is kept the same way, and is 0 when the grid is empty or no row is
    // current.
    const int keep = m_regGrid->model()->rowCount() > 0 && m_regGrid->currentRow() >= 0
                         ? m_regGrid->currentValue(kRegId).toInt()
                         : 0;
    // With no current record, settlementsSql gets 0.
    runStockQuery(m_regGrid, m_service.settlementsSql(currentId()), this, m_prompter);
    keepRow(m_regGrid, kRegId, keep);
}

// RuleError is a refusal and is shown as information; DbError is shown as an error. The success
// text done appears only after a successful change and only when it is not empty, so deletes pass
// none.
bool AccountsWindow::change(const std::function<void()> &work, const QString &done)
{
    bool ok = true;
    try {
        work();
    } catch (const RuleError &e) {
        m_prompter.information(this, e.message());
        ok = false;
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        ok = false;
    }
    // The list is re-read before the success message, so the grid already shows the result while
    // the message is up.
    refresh();
    if (ok && !done.isEmpty())
        m_prompter.information(this, done);
    return ok;
}

void AccountsWindow::runEditor(int id)
{
    // 0 means cancelled, and nothing is re-read. -1 re-reads to drop the vanished record. A
    // positive key re-reads and selects it, so a new record saved as key 42 becomes current after
    // the refresh.
    const int saved = runDialog<AccountEditDialog>(m_prompter, this, m_editorHook, m_ctx, m_service.tables().side, id);
    if (saved == 0)
        return;
    refresh();
    if (saved > 0)
        selectGridRow(m_grid, m_service.tables().key, saved);
}

void AccountsWindow::addRecord()
{
    runEditor(0);
}

void AccountsWindow::editRecord()
{
    if (currentId() <= 0)
        return;
    // Audited records are refused here with a message before any dialog opens.
    if (currentAudited()) {
        m_prompter.information(this, QStringLiteral("已审核记录,不能再做修改!"));
        return;
    }
    runEditor(currentId());
}

void AccountsWindow::deleteRecord()
{
    const int id = currentId();
    if (id <= 0)
        return;
    if (currentAudited()) {
        m_prompter.information(this, QStringLiteral("已审核记录,不能被删除!"));
        return;
    }
    // Deletion runs only after the user confirms the question.
    if (m_prompter.question(this, QStringLiteral("您确认要删除当前记录吗?")))
        change([&] { m_service.remove(id); });
}

void AccountsWindow::auditRecord()
{
    const int id = currentId();
    // The audit is dated today.
    if (id > 0 && !currentAudited())
        change([&] { m_service.audit(id, QDate::currentDate()); }, QStringLiteral("审核成功!"));
}

void AccountsWindow::cancelAudit()
{
    const int id = currentId();
    if (id > 0 && currentAudited())
        change([&] { m_service.cancelAudit(id); }, QStringLiteral("取消审核成功!"));
}

void AccountsWindow::viewBill()
{
    // The bill link is read only when a record is current, so an empty grid gives 0 and nothing
    // opens.
    const int billId = currentId() > 0 ? m_grid->currentValue(m_service.tables().billLink).toInt() : 0;
    if (billId > 0 && m_hooks.openBill) {
        m_hooks.openBill(this, billId);
        // The list is re-read after the bill dialog returns, so the records show the database
        // state at that point.
        refresh();
    }
}

void AccountsWindow::runSettlement(int regId)
{
    // currentId supplies the record for a new entry; for an edit, the stored entry is loaded by
    // regId.
    const int saved =
        runDialog<SettlementDialog>(m_prompter, this, m_settlementHook, m_ctx, m_service.tables().side, currentId(), regId);
    if (saved == 0)
        return;
    refresh();
    if (saved > 0)
        selectGridRow(m_regGrid, kRegId, saved);
}

void AccountsWindow::addSettlement()
{
    if (currentId() <= 0)
        return;
    // A settlement entry cannot be added to an audited record; the same message as for editing is
    // shown.
    if (currentAudited()) {
        m_prompter.information(this, QStringLiteral("已审核记录,不能再做修改!"));
        return;
    }
    runSettlement(0);
}

void AccountsWindow::editSettlement()
{
    if (m_regGrid->model()->rowCount() == 0 || m_regGrid->currentRow() < 0)
        return;
    // Editing an entry of an audited record is not checked here, so that case rests on the core's
    // refusal when the entry is saved.
    runSettlement(m_regGrid->currentValue(kRegId).toInt());
}

void AccountsWindow::deleteSettlement()
{
    if (m_regGrid->model()->rowCount() == 0 || m_regGrid->currentRow() < 0)
        return;
    const int regId = m_regGrid->currentValue(kRegId).toInt();
    if (m_prompter.question(this, QStringLiteral("您确认要删除当前记录吗?")))
        change([&] { m_service.removeSettlement(regId); });
}

void AccountsWindow::printList()
{
    const AccountTables &t = m_service.tables();
    ListPrint job;
    // Built-in landscape layout: row number, partner, due date, bill number, the three money
    // columns, user and remark, each with its width.
    job.builtin = PlainListLayout(t.printTitle,
                                  {{kReportRowNumber, QStringLiteral("序号"), 12},
                                   {QStringLiteral("PartnerName"), t.partnerCaption, 45},
                                   {t.dueDate, t.dueCaption, 24},
                                   {QStringLiteral("BillNo"), QStringLiteral("单据号"), 30},
                                   {t.shouldColumn, t.shouldCaption, 26, true},
                                   {t.realColumn, t.realCaption, 26, true},
                                   {QStringLiteral("Balance"), QStringLiteral("余额"), 26, true},
                                   {QStringLiteral("UserName"), QStringLiteral("经办人"), 18},
                                   {QStringLiteral("Remark"), QStringLiteral("备注"), 40}},
                                  false, QPageLayout::Landscape);
    // The subtitle carries today's date as yyyy-MM-dd.
    job.labelTexts.insert(kSubTitleLabel, QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Prints the rows of the grid's model, so the current filter applies to the printout.
    PrintQueryRows(this, m_ctx, *m_grid->model(), job, m_prompter);
}

void AccountsWindow::closeWindow()
{
    CloseChildWindow(this);
}
