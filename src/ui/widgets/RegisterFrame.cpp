/*
 * Provides the shared frame of a bill register screen: a toolbar, a search panel, a grid of bills
 * above a grid of the current bill's lines, and a status bar. setUp gives both grids their
 * QueryModels and must run before any search. A period choice or a search sets m_period, and
 * search then rebuilds the bills query from billsStatement; selecting the first row lets showLines
 * load that bill's lines through linesStatement. Add, edit and delete call addBill, editBill and
 * deleteBill, then refresh, which keeps the current bill and line where it can. Slots run through
 * GuardedSlot or RunGuarded, so an exception is reported and the screen stays open.
 */
#include "RegisterFrame.h"
#include "ChildWindows.h"
#include "DataGrid.h"
#include "ExportWizard.h"
#include "GridSelection.h"
#include "GridStyle.h"
#include "GuardedSlot.h"
#include "RemoteRefresh.h"
#include "app/AppContext.h"
#include "data/ChangeFeed.h"
#include "engine/StockDocuments.h"
#include "reports/DateRangeDialog.h"
#include "reports/NumberedRows.h"
#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QKeyEvent>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

RegisterFrame::RegisterFrame(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    // The frame is deleted once it closes, and closeEvent saves both grid layouts before that
    // happens.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar_Main"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolBar);

    auto *add = new QToolButton(m_toolBar);
    add->setObjectName(QStringLiteral("TB_Add"));
    add->setText(QStringLiteral(" 添加(&A) "));
    // Clicking the button itself adds the default kind, and its arrow opens the kind menu that
    // setUp fills.
    add->setPopupMode(QToolButton::MenuButtonPopup);
    m_kindMenu = new QMenu(add);
    add->setMenu(m_kindMenu);
    m_toolBar->addWidget(add);
    connect(add, &QToolButton::clicked, this, GuardedSlot(this, &RegisterFrame::addDefault));
    m_toolBar->addAction(QStringLiteral("删除(&D)"), this, GuardedSlot(this, &RegisterFrame::deleteCurrent))->setObjectName(QStringLiteral("TB_Delete"));
    m_toolBar->addAction(QStringLiteral("修改(&E)"), this, GuardedSlot(this, &RegisterFrame::editCurrent))->setObjectName(QStringLiteral("TB_Edit"));
    // m_exit is kept so addToolAction can insert new actions before it and 退出 stays last.
    m_exit = m_toolBar->addAction(QStringLiteral("退出(&X)"), this, [this] { CloseChildWindow(this); });
    m_exit->setObjectName(QStringLiteral("TB_Exit"));

    auto *panelRow = new QHBoxLayout;
    panelRow->setContentsMargins(6, 2, 6, 2);
    // The panel is filled later through addPanelEdit, and other widgets put into it get Enter
    // handling in showEvent.
    m_panel = new QGridLayout;
    panelRow->addLayout(m_panel, 1);
    auto *searchButton = new QToolButton(this);
    searchButton->setObjectName(QStringLiteral("Btn_Search"));
    searchButton->setText(QStringLiteral("检索(&S)"));
    searchButton->setPopupMode(QToolButton::MenuButtonPopup);
    buildPeriodMenu(searchButton);
    connect(searchButton, &QToolButton::clicked, this, GuardedSlot(this, &RegisterFrame::searchAll));
    panelRow->addWidget(searchButton, 0, Qt::AlignBottom);
    layout->addLayout(panelRow);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_bills = new DataGrid(splitter);
    m_bills->setObjectName(QStringLiteral("Grid_Bills"));
    m_bills->setToolTip(QStringLiteral("本列表默认只显示本月数据，如果查看历史数据，点检索右边的下拉菜单进行检索"));
    auto *lower = new QWidget(splitter);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *lineBar = new QToolBar(lower);
    m_lineCaption = new QLabel(lower);
    m_lineCaption->setContentsMargins(6, 0, 12, 0);
    lineBar->addWidget(m_lineCaption);
    lineBar->addAction(QStringLiteral("导出(&L)"), this, GuardedSlot(this, &RegisterFrame::exportLines))->setObjectName(QStringLiteral("TB_ExportLines"));
    lowerLayout->addWidget(lineBar);
    m_lines = new DataGrid(lower);
    m_lines->setObjectName(QStringLiteral("Grid_Lines"));
    lowerLayout->addWidget(m_lines, 1);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    m_status = new QStatusBar(this);
    layout->addWidget(m_status);

    // The filter gives the bills view plain Delete and Insert keys, handled in eventFilter.
    m_bills->view()->installEventFilter(this);
    connect(m_bills, &DataGrid::currentRowChanged, this, GuardedSlot(this, &RegisterFrame::showLines));
    connect(m_bills, &DataGrid::rowActivated, this, GuardedSlot(this, &RegisterFrame::editCurrent));
    // Failures reported by the grids themselves are shown as errors through the prompter.
    auto report = [this](const QString &message) { m_prompter.error(this, message); };
    connect(m_bills, &DataGrid::failed, this, report);
    connect(m_lines, &DataGrid::failed, this, report);
}

void RegisterFrame::setUp(const QString &keyField, const QString &periodKey, const QStringList &kindNames,
                          const QString &lineCaption, const QList<ExportColumn> &lineExportColumns, const QString &lineExportName)
{
    m_keyField = keyField;
    m_periodKey = periodKey;
    m_lineCaption->setText(lineCaption);
    m_lineExportName = lineExportName;
    for (int i = 0; i < kindNames.size(); ++i) {
        QAction *action = m_kindMenu->addAction(kindNames.at(i));
        action->setObjectName(QStringLiteral("N_AddKind%1").arg(i + 1));
        // Kind numbers start at 1: the first menu entry adds kind 1.
        connect(action, &QAction::triggered, this, GuardedSlot(this, [this, i] { addKind(i + 1); }));
    }
    for (DataGrid *grid : {m_bills, m_lines}) {
        // Each grid gets its own QueryModel over the application database, and search and
        // showLines use these models, so setUp must come first.
        grid->setModel(new QueryModel(m_ctx.database()));
        ApplyGridStyle(*grid, m_ctx.decimals);
    }
    // The newest bills come first, sorted by the key field in descending order.
    m_bills->model()->setSort(keyField, Qt::DescendingOrder);
    m_lines->setExportColumns(lineExportColumns);
    // The layout files are named after objectName(), so each register screen keeps its own grid
    // layouts.
    m_bills->setLayoutFile(m_ctx.paths.LayoutDir, objectName(), QStringLiteral("MainCfg.Ini"));
    m_lines->setLayoutFile(m_ctx.paths.LayoutDir, objectName(), QStringLiteral("DetailCfg.Ini"));
}

QLineEdit *RegisterFrame::addPanelEdit(const QString &caption, const char *name, int row, int column)
{
    m_panel->addWidget(new QLabel(caption, this), row, column);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    // The label goes in the given column and the edit in the next one, so each field takes two
    // grid columns.
    m_panel->addWidget(edit, row, column + 1);
    // Enter in a panel edit searches the whole range from searchAll, not the period chosen before.
    connect(edit, &QLineEdit::returnPressed, this, GuardedSlot(this, &RegisterFrame::searchAll));
    return edit;
}

QAction *RegisterFrame::addKindMenuAction(const QString &text, const char *objectName)
{
    // A separator comes before each added action, keeping it apart from the kind entries.
    m_kindMenu->addSeparator();
    QAction *action = m_kindMenu->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    return action;
}

QAction *RegisterFrame::addToolAction(const QString &text, const char *objectName)
{
    auto *action = new QAction(text, m_toolBar);
    action->setObjectName(QLatin1String(objectName));
    m_toolBar->insertAction(m_exit, action);
    return action;
}

QMenu *RegisterFrame::billPopup()
{
    // The menu is built and connected only once, and later calls return the same menu without
    // adding connections.
    if (m_billPopup)
        return m_billPopup;
    m_billPopup = new QMenu(this);
    m_billPopup->setObjectName(QStringLiteral("PM_Bills"));
    m_billPopup->addAction(QStringLiteral("添加(&A)"), this, GuardedSlot(this, &RegisterFrame::addDefault))->setObjectName(QStringLiteral("PM_Add"));
    m_billPopup->addAction(QStringLiteral("删除(&D)"), this, GuardedSlot(this, &RegisterFrame::deleteCurrent))->setObjectName(QStringLiteral("PM_Delete"));
    m_billPopup->addAction(QStringLiteral("修改(&E)"), this, GuardedSlot(this, &RegisterFrame::editCurrent))->setObjectName(QStringLiteral("PM_Edit"));
    QTableView *view = m_bills->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { m_billPopup->popup(view->viewport()->mapToGlobal(pos)); });
    return m_billPopup;
}

void RegisterFrame::setStatusText(const QString &text)
{
    m_status->showMessage(text);
}

void RegisterFrame::buildPeriodMenu(QToolButton *button)
{
    auto *menu = new QMenu(button);
    const QStringList names = RegisterPeriod::names();
    for (int i = 0; i < names.size(); ++i) {
        QAction *action = menu->addAction(names.at(i));
        action->setObjectName(QStringLiteral("N_Period%1").arg(i + 1));
        // Period numbers start at 1. choosePeriod stores the chosen number so the next opening of
        // the screen uses it again.
        connect(action, &QAction::triggered, this, GuardedSlot(this, [this, i] { choosePeriod(i + 1); }));
    }
    menu->addAction(QStringLiteral("显示特定时间段记录"), this, [this] {
        DateRange range;
        // A custom date range is searched but never stored in the ini file.
        if (SelectDateRange(this, range.start, range.end))
            chooseRange(range);
    })->setObjectName(QStringLiteral("N_PeriodRange"));
    button->setMenu(menu);
}

void RegisterFrame::applyStoredPeriod()
{
    bool ok = false;
    // If the stored text is not a number, 0 is used.
    const int index = m_ctx.ini()
                          .ReadIni(QStringLiteral("System"), m_periodKey, QString::number(RegisterPeriod::DefaultIndex))
                          .toInt(&ok);
    const DateRange range = RegisterPeriod::range(ok ? index : 0, QDate::currentDate());
    // Any other number leaves the list empty until the next search.
    if (range.isValid())
        chooseRange(range);
}

void RegisterFrame::choosePeriod(int index)
{
    const DateRange range = RegisterPeriod::range(index, QDate::currentDate());
    if (!range.isValid())
        return;
    // Only a period that gives a valid range is stored.
    m_ctx.ini().WriteIni(QStringLiteral("System"), m_periodKey, QString::number(index));
    chooseRange(range);
}

void RegisterFrame::chooseRange(const DateRange &range)
{
    m_period = range;
    search();
}

void RegisterFrame::searchAll()
{
    chooseRange(RegisterPeriod::searchAll(QDate::currentDate()));
}

void RegisterFrame::search()
{
    // A DbError anywhere in this block empties the bills grid and is shown. Any other exception
    // leaves search and goes to the caller's guard.
    try {
        takePanelFilter();
        const BoundSql sql = billsStatement();
        m_bills->model()->setQuery(sql.sql, sql.params);
        if (m_bills->model()->rowCount() > 0)
            m_bills->view()->selectRow(0);    // shows its lines
        setStatusText(QStringLiteral("%1 至 %2").arg(m_period.start.toString(QStringLiteral("yyyy-MM-dd")),
                                                     m_period.end.toString(QStringLiteral("yyyy-MM-dd"))));
    } catch (const DbError &e) {
        m_bills->model()->clear();
        m_prompter.error(this, e.message());
    }
    // With no bills listed, showLines still runs with key 0 so the lines pane is emptied.
    // Otherwise selecting row 0 has already loaded the lines.
    if (m_bills->model()->rowCount() == 0)
        showLines();
}

void RegisterFrame::refreshOnRemoteChanges(StockDocKind kind)
{
    // Its own bills, and the partner and goods names they show.
    refreshOnRemoteChange(this, m_ctx.remote, {stockDocKindName(kind), ChangeKinds::Partner, ChangeKinds::Goods},
                          [this] { refresh(); });
}

void RegisterFrame::refresh()
{
    // The current bill and line are noted before search rebuilds both grids.
    const int current = currentBillId();
    const QModelIndex line = m_lines->view()->currentIndex();
    search();
    // The same bill's lines come back in their order: its current line stays where it was.
    if (current != 0 && selectBill(current) && line.isValid() && line.row() < m_lines->model()->rowCount())
        m_lines->view()->setCurrentIndex(m_lines->model()->index(line.row(), line.column()));
}

int RegisterFrame::currentBillId() const
{
    // A missing or empty key reads as 0, which every caller takes to mean no bill.
    return m_bills->currentValue(m_keyField).toInt();
}

bool RegisterFrame::selectBill(int id)
{
    if (!selectGridRow(m_bills, m_keyField, id))
        return false;
    showLines();
    return true;
}

void RegisterFrame::showLines()
{
    // With no bill selected the statement of key 0 lists nothing but gives the pane its headers.
    const int id = currentBillId();
    try {
        const BoundSql sql = linesStatement(id);
        m_lines->model()->setQuery(sql.sql, sql.params);
    } catch (const DbError &e) {
        m_lines->model()->clear();
        m_prompter.error(this, e.message());
    }
}

void RegisterFrame::addDefault()
{
    addKind(defaultKind());
}

void RegisterFrame::addKind(int kind)
{
    const int id = addBill(kind);
    // An id of 0 or less means no bill was added.
    if (id <= 0)
        return;
    refresh();
    // Selecting after refresh moves the selection from the bill that was current before to the new
    // one.
    selectBill(id);    // the new bill, when the period lists it
}

void RegisterFrame::rememberActedBill(int id)
{
    // The list may be searched again (a change elsewhere) before a failure is shown.
    m_actedId = id;
    // The number of each kind that has a column in the list is remembered, so showFailure can
    // still name the bill after a refresh has moved the selection.
    m_actedNumbers.clear();
    for (StockDocKind kind : {StockDocKind::StockIn, StockDocKind::StockOut, StockDocKind::Check, StockDocKind::Transfer}) {
        const QString column = stockDocNumberColumn(kind);
        if (m_bills->model()->columnOf(column) >= 0)
            m_actedNumbers.insert(column, textValue(m_bills->currentValue(column)));
    }
}

void RegisterFrame::editCurrent()
{
    const int id = currentBillId();
    if (id == 0)
        return;
    rememberActedBill(id);
    editBill(id);
    // Refreshing keeps the edited bill selected if the period still lists it.
    refresh();
}

void RegisterFrame::deleteCurrent()
{
    const int id = currentBillId();
    if (id == 0)
        return;
    rememberActedBill(id);
    // The list is searched again only when deleteBill reports true, which drops the deleted row.
    if (deleteBill(id))
        search();
}

void RegisterFrame::exportLines()
{
    const int id = currentBillId();
    if (id == 0)
        return;
    // The export uses the same statement as the lines pane, so the file matches what the pane
    // shows.
    exportRows(m_lines->exportColumns(), linesStatement(id), m_lineExportName);
}

void RegisterFrame::exportRows(const QList<ExportColumn> &columns, const BoundSql &sql, const QString &defaultFileName,
                               const QString &title)
{
    Database &db = m_ctx.database();
    // The SQL is captured by value. Each call opens its own QueryModel, separate from the grids'
    // models and without a row-number column, and NumberedRows adds the numbering under
    // kRowNumberField.
    ExportToExcel(window(), columns, [&db, sql]() -> std::unique_ptr<RowSource> {
        auto model = std::make_shared<QueryModel>(db);
        model->setRowNumberColumn(false);
        model->setQuery(sql.sql, sql.params);
        return std::make_unique<NumberedRows>(model->openRows(), QueryModel::kRowNumberField);
    }, m_ctx.decimals, defaultFileName, title);
}

void RegisterFrame::closeEvent(QCloseEvent *event)
{
    // The layouts are saved before the widget is deleted because of WA_DeleteOnClose.
    m_bills->saveLayout();
    m_lines->saveLayout();
    QWidget::closeEvent(event);
}

void RegisterFrame::showFailure(const DbError &error)
{
    // A bill gone before the core could read it is named by the number the list shows.
    const auto *missing = dynamic_cast<const DocumentMissingError *>(&error);
    if (missing) {
        const QString column = stockDocNumberColumn(missing->kind());
        // The number comes from the current bill, else from the bill last acted on, else it is
        // empty and the DbError's own message is used. For example, after a refresh moved the
        // selection away from deleted bill 42, m_actedId 42 still supplies its number.
        const QString number = missing->id() == currentBillId()   ? textValue(m_bills->currentValue(column))
                               : missing->id() == m_actedId ? m_actedNumbers.value(column)
                                                            : QString();
        if (!number.isEmpty()) {
            prompter().error(this, DocumentMissingError::text(missing->kind(), missing->id(), number));
            return;
        }
    }
    prompter().error(this, error.message());
}

void RegisterFrame::checkPostedTotals(StockDocKind kind, int billId)
{
    try {
        // A DbError from the totals check is shown through showFailure, not passed to the caller.
        StockDocuments(ctx().database(), ctx().session, &ctx().notifier).CheckTotals(kind, billId);
    } catch (const DbError &e) {
        showFailure(e);
    }
}

bool RegisterFrame::runDelete(const std::function<void()> &remove)
{
    try {
        remove();
    } catch (const DocumentMissingError &e) {
        showFailure(e);
        return true;    // gone all the same: the list drops it
    } catch (const DbError &e) {
        showFailure(e);
        return false;
    }
    return true;
}

QString RegisterFrame::aboutCurrentBill(const QString &question) const
{
    // The first kind whose number column shows a non-empty value is used, giving "question", a new
    // line, then "caption：number". If no kind shows one, the question is returned alone.
    for (StockDocKind kind : {StockDocKind::StockIn, StockDocKind::StockOut, StockDocKind::Check, StockDocKind::Transfer}) {
        const QString column = stockDocNumberColumn(kind);
        const int index = m_bills->model()->columnOf(column);
        const QString number = index >= 0 ? textValue(m_bills->currentValue(column)) : QString();
        if (!number.isEmpty())
            return question + QStringLiteral("\n") + m_bills->model()->caption(index) + QStringLiteral("：") + number;
    }
    return question;
}

void RegisterFrame::showEvent(QShowEvent *event)
{
    // Enter in the panel's other fields (drop-downs, dates) searches as in its text boxes.
    for (int i = 0; i < m_panel->count(); ++i) {
        QWidget *w = m_panel->itemAt(i)->widget();
        if (w && !qobject_cast<QLineEdit *>(w) && !qobject_cast<QLabel *>(w) && !m_panelFields.contains(w)) {
            w->installEventFilter(this);
            m_panelFields << w;
        }
    }
    QWidget::showEvent(event);
}

bool RegisterFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is called outside GuardedSlot, so RunGuarded keeps an exception from searchAll
    // inside the frame.
    if (event->type() == QEvent::KeyPress && m_panelFields.contains(static_cast<QWidget *>(watched))) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded(this, m_prompter, [this] { searchAll(); });
            return true;
        }
    }
    if (watched == m_bills->view() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Delete and Insert without modifiers, the keypad flag aside, are taken over here;
        // for example, Shift+Delete goes on to the view.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (key->key() == Qt::Key_Delete) {
                RunGuarded(this, m_prompter, [this] { deleteCurrent(); });
                return true;
            }
            if (key->key() == Qt::Key_Insert) {
                RunGuarded(this, m_prompter, [this] { addDefault(); });
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
