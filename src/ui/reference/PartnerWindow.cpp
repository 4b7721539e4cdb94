/*
 * Runs the partner window for one kind: a group tree on the left and a quick-search box over a
 * partner grid on the right, with a tool bar and two pop-up menus. Choosing a group, a quick
 * search or show-all each builds a statement in Partners and passes it to runList, which fills the
 * grid and reselects a given partner when it can. Tree gestures arrive as signals and go to the
 * group handlers, and grid rows dragged onto a group move those partners. Every editing action is
 * collected in m_editActions and enabled only with the kind's right. Select mode shows 选择 and
 * turns row activation into choosing rather than editing.
 */
#include "PartnerWindow.h"
#include "GridRowDrag.h"
#include "PartnerGroupTree.h"
#include "ReferenceForm.h"
#include "app/AppContext.h"
#include "widgets/DataGrid.h"
#include "widgets/GridSelection.h"
#include "widgets/GridStyle.h"
#include "widgets/GroupModel.h"
#include "widgets/RemoteRefresh.h"
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include "widgets/ChildWindows.h"
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// Serves both as the window's object name and as the name the grid layout is saved under.
const QString kFormName = QStringLiteral("TFm_CustomerInfo");
const QString kIdField = QStringLiteral("CustomerID");
const QString kNameField = QStringLiteral("CustomerName");
}

PartnerWindow::PartnerWindow(AppContext &ctx, PartnerKind kind, Mode mode, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_kind(kind), m_mode(mode)
{
    setObjectName(kFormName);
    setWindowTitle(partnerKindTexts(kind).windowCaption);
    auto *layout = new QVBoxLayout(this);
    // The tool bar is built first; buildMenus uses m_tree and m_grid, so it runs only after the
    // splitter and the list pane exist.
    buildToolBar(layout);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    m_tree = new PartnerGroupTree(splitter);
    m_tree->setMinimumWidth(160);
    splitter->addWidget(m_tree);
    splitter->addWidget(buildListPane());
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 700});
    layout->addWidget(splitter, 1);
    buildMenus();

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        // When the current item becomes none the id is 0, and the list is left as it is.
        if (const int id = m_tree->currentGroupId())
            listGroup(id);
    });
    connect(m_tree, &PartnerGroupTree::groupRenamed, this, &PartnerWindow::renameGroupTo);
    connect(m_tree, &PartnerGroupTree::groupDropped, this, &PartnerWindow::moveGroup);
    connect(m_tree, &PartnerGroupTree::partnersDropped, this, &PartnerWindow::movePartners);
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        // Double-click or Enter on a row chooses it in Select mode and edits it otherwise.
        if (m_mode == Mode::Select)
            choosePartner();
        else
            editPartner();
    });
    connect(m_grid, &DataGrid::failed, this, [this](const QString &message) { m_prompter.error(this, message); });
    // The rows passed in are ignored, because selectedPartnerIds also covers the grouped view;
    // with no right or no selection no drag starts.
    new GridRowDrag(m_grid, [this](const QList<int> &) -> QMimeData * {
        const QList<int> ids = selectedPartnerIds();
        return ids.isEmpty() || !canEdit() ? nullptr : PartnerGroupTree::partnerMimeData(ids);
    });

    // Runs after buildMenus, so the menu actions collected there are enabled or disabled too.
    for (QAction *a : std::as_const(m_editActions))
        a->setEnabled(canEdit());
    // Without the right the tree neither starts nor accepts drags, so groups and partners cannot
    // be moved by dragging.
    m_tree->setDragEnabled(canEdit());
    m_tree->setAcceptDrops(canEdit());
    reloadGroups(0);
    // With no groups, choosing a group can never fill the list, so every partner of the kind is
    // listed instead.
    if (m_tree->isEmpty())
        showAll();
    m_quickText->setFocus();
    // When another client changes partners, the query now shown runs again and the current partner
    // stays selected.
    refreshOnRemoteChange(this, ctx.remote, {ChangeKinds::Partner}, [this] { refreshList(currentPartnerId()); });
}

bool PartnerWindow::canEdit() const
{
    // Each kind has its own right id in its texts.
    return m_ctx.session.hasRight(partnerKindTexts(m_kind).rightId);
}

void PartnerWindow::buildToolBar(QBoxLayout *layout)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // One table drives every tool-bar action; edits marks the actions collected into m_editActions
    // and disabled without the right.
    struct Command
    {
        const char *text;
        const char *name;
        const char *hint;
        void (PartnerWindow::*slot)();
        bool edits;
    };
    const Command commands[] = {
        {"添加组(&G)", "TB_AddGroup", "添加同级", &PartnerWindow::addSiblingGroup, true},
        {"添加组(&C)", "TB_AddSubGroup", "添加下级", &PartnerWindow::addSubGroup, true},
        {"删除组(&R)", "TB_DeleteGroup", nullptr, &PartnerWindow::deleteGroup, true},
        {"添加(&A)", "TB_Add", nullptr, &PartnerWindow::addPartner, true},
        {"删除(&D)", "TB_Delete", nullptr, &PartnerWindow::deletePartners, true},
        {"修改(&E) ", "TB_Edit", nullptr, &PartnerWindow::editPartner, true},
        {"导入(&I)", "TB_Import", nullptr, &PartnerWindow::chooseImportFile, true},
        {"导出(&O)", "TB_Export", nullptr, &PartnerWindow::exportAddresses, false},
        {"查询(&F)", "TB_Search", nullptr, &PartnerWindow::searchPartners, false},
        {"显示全部(&L)", "TB_ShowAll", nullptr, &PartnerWindow::showAll, false},
        {"打印(&P)", "TB_Print", nullptr, &PartnerWindow::printAddresses, false},
        {"选择(&S)", "TB_Select", nullptr, &PartnerWindow::choosePartner, false},
        {"退出(&X)", "TB_Exit", nullptr, &PartnerWindow::closeWindow, false},
    };
    for (const Command &c : commands) {
        QAction *action = bar->addAction(QString::fromUtf8(c.text));
        action->setObjectName(QString::fromLatin1(c.name));
        if (c.hint)
            action->setToolTip(QString::fromUtf8(c.hint));
        connect(action, &QAction::triggered, this, c.slot);
        m_actions << action;
        if (c.edits)
            m_editActions << action;
    }
    // Relies on both object names being in the table, since action() returns nullptr for a missing
    // name.
    action(QStringLiteral("TB_Select"))->setVisible(m_mode == Mode::Select);
    action(QStringLiteral("TB_Print"))->setVisible(m_mode == Mode::Browse);
    layout->addWidget(bar);
}

QWidget *PartnerWindow::buildListPane()
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *search = new QHBoxLayout;
    m_quickText = new QLineEdit(pane);
    m_quickText->setObjectName(QStringLiteral("Edt_QuickSearch"));
    m_quickText->setPlaceholderText(QStringLiteral("名称、联系人、电话、手机或传真"));
    auto *searchButton = new QPushButton(QStringLiteral("快速检索"), pane);
    searchButton->setAutoDefault(false);    // Enter in the box searches once, also inside the picker dialog
    searchButton->setObjectName(QStringLiteral("Btn_QuickSearch"));
    search->addWidget(m_quickText, 1);
    search->addWidget(searchButton);
    layout->addLayout(search);
    connect(m_quickText, &QLineEdit::returnPressed, this, &PartnerWindow::quickSearch);
    connect(searchButton, &QPushButton::clicked, this, &PartnerWindow::quickSearch);

    m_grid = new DataGrid(pane);
    auto *model = new QueryModel(m_ctx.database());
    model->setCaptions({{kNameField, partnerKindTexts(m_kind).nameCaption},
                        {QStringLiteral("ContactMan"), QStringLiteral("联系人")},
                        {QStringLiteral("ContactPhone"), QStringLiteral("联系电话")},
                        {QStringLiteral("AccountBank"), QStringLiteral("开户银行")},
                        {QStringLiteral("AccountNo"), QStringLiteral("银行帐户")},
                        {QStringLiteral("FaxNum"), QStringLiteral("传真号码")},
                        {QStringLiteral("MobilePhone"), QStringLiteral("移动电话")},
                        {QStringLiteral("Address"), QStringLiteral("地址")},
                        {QStringLiteral("ZipCode"), QStringLiteral("邮编")},
                        {QStringLiteral("Url"), QStringLiteral("主页")},
                        {QStringLiteral("Email"), QStringLiteral("邮箱")},
                        {QStringLiteral("OICQ"), QStringLiteral("QQ")},
                        {QStringLiteral("MSN"), QStringLiteral("MSN")},
                        {QStringLiteral("Remark"), QStringLiteral("备注")}});
    model->setHiddenFields({kIdField, QStringLiteral("GroupID")});
    m_grid->setModel(model);
    ApplyGridStyle(*m_grid, m_ctx.decimals);
    m_grid->setFooterCount(kNameField);
    m_grid->setLayoutFile(m_ctx.paths.LayoutDir, kFormName);
    // 传真号码 starts hidden; the column menu shows it, and a saved layout keeps the user's choice.
    if (!QFile::exists(m_grid->layoutFilePath())) {
        // Runs after every query, but m_faxHidden lets it hide the column only once, so a fax
        // column the user shows again stays shown through later queries; columnOf gives -1 before
        // the column exists, and then nothing happens.
        connect(model, &QueryModel::queryRan, this, [this, model] {
            const int column = model->columnOf(QStringLiteral("FaxNum"));
            if (column >= 0 && !m_faxHidden) {
                m_grid->view()->horizontalHeader()->setSectionHidden(column, true);
                m_faxHidden = true;
            }
        });
    }
    layout->addWidget(m_grid, 1);
    return pane;
}

void PartnerWindow::buildMenus()
{
    m_treeMenu = new QMenu(this);
    m_treeMenu->setObjectName(QStringLiteral("PM_Group"));
    const std::pair<const char *, void (PartnerWindow::*)()> treeCommands[] = {
        {"添加同级分组", &PartnerWindow::addSiblingGroup}, {"添加下级分组", &PartnerWindow::addSubGroup},
        {"重命名", &PartnerWindow::renameGroup},         {"删除组", &PartnerWindow::deleteGroup},
        {"移到根组", &PartnerWindow::moveGroupToRoot}};
    // Every group command changes data, so all of them join m_editActions.
    for (const auto &[text, slot] : treeCommands)
        m_editActions << m_treeMenu->addAction(QString::fromUtf8(text), this, slot);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_treeMenu->popup(m_tree->viewport()->mapToGlobal(pos)); });

    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("PM_Partner"));
    // Only the first three grid commands need the right; website, mail, search and print stay
    // enabled.
    m_editActions << m_gridMenu->addAction(QStringLiteral("添加(&A)"), this, &PartnerWindow::addPartner);
    m_editActions << m_gridMenu->addAction(QStringLiteral("删除(&D)"), this, &PartnerWindow::deletePartners);
    m_editActions << m_gridMenu->addAction(QStringLiteral("修改(&E)"), this, &PartnerWindow::editPartner);
    m_gridMenu->addSeparator();
    m_gridMenu->addAction(QStringLiteral("打开网站"), this, &PartnerWindow::openWebsite);
    m_gridMenu->addAction(QStringLiteral("发送邮件"), this, &PartnerWindow::sendMail);
    m_gridMenu->addSeparator();
    m_gridMenu->addAction(QStringLiteral("查询(&C)"), this, &PartnerWindow::searchPartners);
    QAction *print = m_gridMenu->addAction(QStringLiteral("打印(&P)"), this, &PartnerWindow::printAddresses);
    print->setObjectName(QStringLiteral("N_Print"));
    print->setVisible(m_mode == Mode::Browse);
    QTableView *view = m_grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { m_gridMenu->popup(view->viewport()->mapToGlobal(pos)); });
}

QAction *PartnerWindow::action(const QString &objectName) const
{
    // Searches only the tool-bar actions, because menu actions are never added to m_actions.
    for (QAction *a : m_actions) {
        if (a->objectName() == objectName)
            return a;
    }
    return nullptr;
}

// ---- the list

QList<int> PartnerWindow::selectedPartnerIds() const
{
    QList<int> ids;
    QueryModel *model = m_grid->model();
    // A non-empty groupField means the grid shows its grouped tree, whose selection lives in
    // groupView rather than in the flat table.
    if (!m_grid->groupField().isEmpty()) {
        // Grouped: the selected rows under the group headers.
        const int column = model->columnOf(kIdField);
        for (const QModelIndex &index : m_grid->groupView()->selectionModel()->selectedRows()) {
            // Rows with a valid parent are partners, and top-level rows are group headers, which
            // are skipped: selecting a header and two partners under it gives two ids.
            if (index.parent().isValid())
                ids << m_grid->groupModel()->data(index.siblingAtColumn(column), QueryModel::RawValueRole).toInt();
        }
        return ids;
    }
    for (const int row : m_grid->selectedRows())
        ids << model->value(row, kIdField).toInt();
    return ids;
}

int PartnerWindow::currentPartnerId() const
{
    if (!m_grid->groupField().isEmpty()) {
        const QModelIndex index = m_grid->groupView()->currentIndex();
        // A group header row, or no current row at all, gives 0.
        if (!index.isValid() || !index.parent().isValid())
            return 0;
        // RawValueRole reads the stored id rather than its displayed text.
        return m_grid->groupModel()->data(index.siblingAtColumn(m_grid->model()->columnOf(kIdField)), QueryModel::RawValueRole).toInt();
    }
    return intValue(m_grid->currentValue(kIdField));
}

bool PartnerWindow::selectPartner(int customerId)
{
    // The result tells whether the id was found in the list and selected.
    return selectGridRow(m_grid, kIdField, customerId);
}

void PartnerWindow::runList(const BoundSql &statement, int keepPartnerId)
{
    // On failure the cursor is restored before the message box appears, and the grid is emptied
    // rather than left showing old rows.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_grid->model()->setQuery(statement.sql, statement.params);
    } catch (const DbError &e) {
        m_grid->model()->clear();
        QApplication::restoreOverrideCursor();
        m_prompter.error(this, e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    // Falls back to the first row when no partner is to be kept or it is no longer in the result;
    // an empty result leaves nothing selected.
    if (keepPartnerId == 0 || !selectPartner(keepPartnerId)) {
        if (m_grid->model()->rowCount() > 0)
            m_grid->view()->selectRow(0);
    }
}

void PartnerWindow::refreshList(int keepPartnerId)
{
    // Reruns the grid's own SQL and parameters, so whatever listing is shown, a group, a search or
    // all, is simply repeated.
    runList({m_grid->model()->selectSql(), m_grid->model()->params()}, keepPartnerId);
}

void PartnerWindow::listGroup(int groupId)
{
    runList(Partners::listOfGroup(groupId));
}

void PartnerWindow::showAll()
{
    runList(Partners::listOfKind(m_kind));
}

void PartnerWindow::quickSearch()
{
    const QString text = m_quickText->text().trimmed();
    // An empty or all-space box lists every partner of the kind.
    if (text.isEmpty())
        showAll();
    else
        runList(Partners::quickSearch(m_kind, text));
}

bool PartnerWindow::attempt(const std::function<void()> &call)
{
    // Wraps a core call with no blank-name text and no edit to focus, returning what runFormSave
    // returns.
    return runFormSave(this, m_prompter, call, {}, nullptr);
}

void PartnerWindow::closeWindow()
{
    // In Select mode closing is left to whoever listens to closeRequested; otherwise the window
    // closes itself as a child window.
    if (m_mode == Mode::Select) {
        emit closeRequested();
        return;
    }
    CloseChildWindow(this);
}
