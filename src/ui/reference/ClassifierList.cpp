/*
 * Implements the list frame shared by the classifier screens. The constructor builds the tool bar
 * and pop-up menu; each edit command becomes a tool-bar action plus a pop-up twin, both kept in
 * m_editActions, and 退出 re-emits exitRequested. A screen then calls useGrid or useView, which set
 * m_currentId and m_reload. currentId(), reload(), editing and deleting all go through those two
 * functions, so before either call currentId() is 0 and reload() does nothing. openEditor and
 * deleteRecord check the first edit action, so setEditable(false) blocks them even from
 * double-click. createListDialog and showListDialog wrap a list in a modal dialog.
 */
#include "ClassifierList.h"
#include "app/AppContext.h"
#include "inventory/StockGrid.h"
#include "widgets/DataGrid.h"
#include "widgets/GridSelection.h"
#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

ClassifierList::ClassifierList(AppContext &ctx, const QString &formName, Commands commands, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_formName(formName)
    , m_commands(std::move(commands))
{
    setObjectName(formName + QStringLiteral("List"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar;
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu"));
    // Each call appends a tool-bar action and its pop-up twin. After the three calls m_editActions
    // holds six actions, and first() is the tool-bar 添加.
    auto add = [this](const QString &text, const QString &popupText, const QString &name, void (ClassifierList::*slot)()) {
        QAction *action = m_toolBar->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        m_editActions << action << m_popup->addAction(popupText, this, slot);
    };
    add(QStringLiteral(" 添加(&A) "), QStringLiteral("添加"), QStringLiteral("TB_Add"), &ClassifierList::addRecord);
    add(QStringLiteral("删除(&D)"), QStringLiteral("删除"), QStringLiteral("TB_Delete"), &ClassifierList::deleteRecord);
    add(QStringLiteral("修改(&E)"), QStringLiteral("修改"), QStringLiteral("TB_Edit"), &ClassifierList::editRecord);
    m_exit = m_toolBar->addAction(QStringLiteral("退出(&X)"));
    m_exit->setObjectName(QStringLiteral("TB_Exit"));
    // A signal-to-signal connection: the list closes nothing itself, the host decides.
    connect(m_exit, &QAction::triggered, this, &ClassifierList::exitRequested);
    layout->addWidget(m_toolBar);
}

DataGrid *ClassifierList::useGrid(const QString &sql, const QList<ExportColumn> &captions, const QString &keyField)
{
    StockGridSetup setup;
    setup.captions = captions;
    m_grid = createStockGrid(m_ctx, m_formName, setup, this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_keyField = keyField;
    // The query is set before fieldNames() is read, because the hidden set is worked out from the
    // result's own fields.
    m_grid->model()->setQuery(sql);
    // Every column the screen gives no caption stays out of sight (keys, the stored id lists).
    QStringList hidden;
    // A field is visible only if some caption names it, case-insensitively. For the bin list,
    // GoodsSectionID has no caption and so is hidden; the row-number field is never hidden.
    for (const QString &field : m_grid->model()->fieldNames()) {
        const bool named = std::any_of(captions.begin(), captions.end(),
                                       [&](const ExportColumn &c) { return c.field.compare(field, Qt::CaseInsensitive) == 0; });
        if (!named && field != QueryModel::kRowNumberField)
            hidden << field;
    }
    // The hidden fields are set before refresh() so the first load already hides them.
    m_grid->model()->setHiddenFields(hidden);
    m_grid->model()->refresh();
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    // Double-click or Enter edits; CommonPhraseWindow removes exactly this connection.
    connect(m_grid, &DataGrid::rowActivated, this, &ClassifierList::editRecord);
    connect(m_grid, &DataGrid::failed, this, [this](const QString &message) { m_prompter.error(this, message); });
    m_currentId = [this] { return intValue(m_grid->currentValue(m_keyField)); };
    // After a refresh, selectId is reselected if found, else row 0. Example: reload(-1) after a
    // delete passes the deleted id, which refresh removed, so row 0 is selected when any rows
    // remain.
    m_reload = [this](int selectId) {
        m_grid->model()->refresh();
        if (!selectGridRow(m_grid, m_keyField, selectId) && m_grid->model()->rowCount() > 0)
            m_grid->view()->selectRow(0);
    };
    layout()->addWidget(m_grid);
    // The 导出 pop-up entry exists only when the screen named an export file.
    if (!m_commands.exportName.isEmpty()) {
        m_popup->addSeparator();
        QAction *exportAction = m_popup->addAction(QStringLiteral("导出..."), this,
                                                   [this] { m_grid->exportToExcel(m_commands.exportName); });
        exportAction->setObjectName(QStringLiteral("PM_Export"));
    }
    // Attached after the export entry is added, so the menu is complete when first shown.
    attachPopup(m_grid->view());
    if (m_grid->model()->rowCount() > 0)
        m_grid->view()->selectRow(0);
    return m_grid;
}

void ClassifierList::useView(QWidget *view, std::function<int()> currentId, std::function<void(int)> reload)
{
    m_currentId = std::move(currentId);
    m_reload = std::move(reload);
    layout()->addWidget(view);
    attachPopup(view);
    // Called directly rather than through reload(), so a DbError from the first load is not caught
    // here.
    m_reload(0);
}

void ClassifierList::attachPopup(QWidget *view)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QWidget *target = view;
    // For a scroll area the requested position is in viewport coordinates, so the viewport does
    // the mapping.
    if (auto *scroll = qobject_cast<QAbstractScrollArea *>(view))
        target = scroll->viewport();
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, target](const QPoint &pos) { m_popup->popup(target->mapToGlobal(pos)); });
}

QAction *ClassifierList::addCommand(const QString &text, const QString &objectName, std::function<void()> run, bool inPopup)
{
    auto *action = new QAction(text, this);
    action->setObjectName(objectName);
    connect(action, &QAction::triggered, this, std::move(run));
    // Inserted before 退出 so that exit stays the last tool-bar button.
    m_toolBar->insertAction(m_exit, action);
    // Screen commands are not in m_editActions, so setEditable leaves them enabled.
    if (inPopup)
        m_popup->addAction(action);
    return action;
}

void ClassifierList::setEditable(bool on)
{
    for (QAction *action : std::as_const(m_editActions))
        action->setEnabled(on);
}

int ClassifierList::currentId() const
{
    // 0 until useGrid or useView has set the function.
    return m_currentId ? m_currentId() : 0;
}

void ClassifierList::reload(int selectId)
{
    if (!m_reload)
        return;
    try {
        // A non-positive selectId falls back to the current record; a DbError is shown instead of
        // thrown.
        m_reload(selectId > 0 ? selectId : currentId());
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

void ClassifierList::addRecord()
{
    openEditor(0);
}

void ClassifierList::editRecord()
{
    if (const int id = currentId(); id > 0)
        openEditor(id);
}

void ClassifierList::openEditor(int id)
{
    // When the tool-bar 添加 is disabled, both add and edit do nothing.
    if (!m_editActions.first()->isEnabled())
        return;
    try {
        // The edit command returns 0 on cancel, so nothing reloads and changed is not emitted.
        if (const int saved = m_commands.edit(this, id)) {
            reload(saved);
            emit changed();
        }
    } catch (const DbError &e) {
        showRefusal(e.message());
    }
}

void ClassifierList::deleteRecord()
{
    const int id = currentId();
    // Does nothing when no record is current or editing is switched off.
    if (id <= 0 || !m_editActions.first()->isEnabled())
        return;
    try {
        // The optional check runs before the question, so the user is never asked about a record
        // that cannot be deleted.
        if (m_commands.checkRemovable)
            m_commands.checkRemovable(id);
    } catch (const DbError &e) {
        showRefusal(e.message());
        return;
    }
    if (!m_prompter.question(this, m_commands.deleteQuestion))
        return;
    try {
        m_commands.remove(id);
    } catch (const DbError &e) {
        showRefusal(e.message());
        return;
    }
    // -1 keeps the selection on the deleted id, which then falls back to row 0.
    reload(-1);
    emit changed();
}

void ClassifierList::showRefusal(const QString &message)
{
    if (m_commands.refusalIsError)
        m_prompter.error(this, message);
    else
        m_prompter.information(this, message);
}

void showListDialog(ClassifierList *list, const Prompter &prompter, const QString &formName, const QString &caption,
                    QWidget *parent, const QSize &size)
{
    list->setPrompter(prompter);
    // The dialog has WA_DeleteOnClose off, so it survives exec() and is deleted by unique_ptr
    // along with the reparented list.
    std::unique_ptr<QDialog> dialog(createListDialog(list, formName, caption, parent, size));
    dialog->exec();
}

QDialog *createListDialog(ClassifierList *list, const QString &formName, const QString &caption, QWidget *parent,
                          const QSize &size)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(formName);
    dialog->setWindowTitle(caption);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(dialog);
    // Reparenting makes the list's lifetime follow the dialog.
    list->setParent(dialog);
    layout->addWidget(list);
    QObject::connect(list, &ClassifierList::exitRequested, dialog, &QDialog::reject);
    dialog->resize(size);
    return dialog;
}
