/*
 * Wraps a QueryModel in a table view whose header remembers its layout by field name. Behind it,
 * in a stack, sits a grouped tree view; around it are a footer of sums, counts and captions,
 * column bands and a find bar. setModel wires the model's signals so that the layout is captured
 * before a reset and reapplied after it, the footer refreshes when totals arrive, and grouping is
 * rebuilt after each query. m_layoutApplied and m_restoring keep header changes the grid makes
 * itself from being recorded as the user's arrangement. DbErrors caught from sorting, sums and
 * grouping go to report, which emits failed when something listens and otherwise shows a message
 * box.
 */
#include "DataGrid.h"
#include "DataGridFooter.h"
#include "GridColumnBands.h"
#include "ExportWizard.h"
#include "GridFindBar.h"
#include "GridStyle.h"
#include "GroupModel.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Fixed width for a leading row-number column. Auto-fitted columns are clamped between the next
// two bounds, and fitColumns also caps content width at the upper one.
constexpr int kRowNumberWidth = 48;
constexpr int kMinFittedWidth = 60;
constexpr int kMaxFittedWidth = 300;

// Lets the user drag, click and resize columns. Right clicks on the header are routed to
// showHeaderMenu instead of a default menu.
void setUpHeader(QHeaderView *header)
{
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setDefaultSectionSize(100);
    header->setMinimumSectionSize(24);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
}

// Tabs and line breaks inside a value would split a clipboard cell into extra columns or rows, so
// they become spaces.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    // Caption bar above the grid, shown only while a group field is set.
    m_groupPanel = new QLabel(this);
    m_groupPanel->setObjectName(QStringLiteral("GroupPanel"));
    m_groupPanel->setAutoFillBackground(true);
    m_groupPanel->setContentsMargins(6, 3, 6, 3);
    m_groupPanel->hide();

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("GridView"));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are never edited here: double click and Enter report rowActivated instead.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    setUpHeader(m_view->horizontalHeader());
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Lets eventFilter see the view's key presses, so that Enter can activate the current row.
    m_view->installEventFilter(this);

    m_groupModel = new GroupModel(this);
    m_groupView = new QTreeView(this);
    m_groupView->setObjectName(QStringLiteral("GroupView"));
    m_groupView->setModel(m_groupModel);
    m_groupView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_groupView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groupView->setUniformRowHeights(true);
    m_groupView->header()->setStretchLastSection(false);
    m_groupView->header()->setSectionsMovable(true);

    // The flat view is added first and the grouped tree second; setGroupField switches between
    // them.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_groupView);

    m_footer = new DataGridFooter(this);
    // Footer and bands follow the flat view's header; setGroupField moves the footer to the tree's
    // header while grouping is active.
    m_footer->follow(m_view, m_view->horizontalHeader());
    m_footer->hide();
    m_bands = new GridColumnBands(this);
    m_bands->follow(m_view, m_view->horizontalHeader());
    m_bands->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupPanel);
    layout->addWidget(m_bands);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_footer);
    m_find = new GridFindBar(this);
    layout->addWidget(m_find);

    QHeaderView *header = m_view->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::onHeaderClicked);
    connect(header, &QHeaderView::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    // Header changes are adopted as the layout only once a layout has been applied and while none
    // is being applied. Without this, sizes set by onReset would be recorded as the user's.
    const auto keepLayout = [this] {
        if (m_layoutApplied && !m_restoring)
            m_layout = currentLayout();
    };
    connect(header, &QHeaderView::sectionResized, this, keepLayout);
    // A column the user resizes stops being auto-fitted. Resizes made by fitColumns or during a
    // restore leave it in m_fitted.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical) {
        if (!m_sizingColumns && !m_restoring)
            m_fitted.remove(logical);
    });
    connect(header, &QHeaderView::sectionMoved, this, keepLayout);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { emit rowActivated(index.row()); });
    connect(m_groupModel, &GroupModel::fetchFailed, this, &DataGrid::report);

    // The grid's keys, also listed in its context menu (screens with a menu of their own keep it).
    const auto addKey = [this](const QString &text, const QKeySequence &key, auto slot) {
        auto *action = new QAction(text, this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        m_view->addAction(action);
        addAction(action);
        return action;
    };
    addKey(QStringLiteral("复制"), QKeySequence::Copy, &DataGrid::copyToClipboard);
    m_sortAction = addKey(QStringLiteral("按当前列排序"), QKeySequence(Qt::Key_F4), &DataGrid::sortByCurrentColumn);
    m_findAction = addKey(QStringLiteral("查找..."), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { m_find->open(); });
    m_findNextAction = addKey(QStringLiteral("查找下一个"), QKeySequence(Qt::CTRL | Qt::Key_G), [this] { m_find->findNext(); });
    // The view's right-click menu shows exactly the actions added above.
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);

    ApplyGridStyle(*this, DecimalSettings{});
}

DataGrid::~DataGrid()
{
    // With a layout file set, the arrangement is written once more when the grid is destroyed.
    if (!m_layoutPath.isEmpty())
        saveLayout();
}

void DataGrid::setModel(QueryModel *model)
{
    // Cuts every connection from the previous model to this grid, so its resets and totals stop
    // reaching the grid.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // Grouping built on the old model is dropped before the view switches models.
    m_groupModel->setGrouping(nullptr, {}, {});
    m_view->setModel(model);
    if (!model)
        return;
    // A model without an owner is adopted, so it is freed together with the grid.
    if (!model->parent())
        model->setParent(this);
    model->setSumFields(m_footerSums);
    // A long list shows its first rows at once; the footer fills in when the count arrives.
    model->setTotalsApart(true);
    connect(model, &QueryModel::totalsReady, this, &DataGrid::refreshFooter);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::onAboutToReset);
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::onReset);
    // A header change may rename or reorder columns. The arrangement is captured against the old
    // header first, then reapplied to the new one.
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] {
        if (m_layoutApplied)
            m_layout = currentLayout();
        onReset();
    });
    connect(model, &QueryModel::fetchFailed, this, &DataGrid::report);
    // After each query, the footer is recomputed and an active grouping is rebuilt from the new
    // rows. A failing rebuild is reported rather than thrown out of the slot.
    connect(model, &QueryModel::queryRan, this, [this] {
        refreshFooter();
        if (!groupField().isEmpty()) {
            try {
                setGroupField(groupField());
            } catch (const DbError &error) {
                report(error.message());
            }
        }
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    // A model that already has columns gets its layout and footer now, instead of waiting for its
    // next reset.
    if (model->columnCount() > 0) {
        onReset();
        refreshFooter();
    }
}

void DataGrid::setDecimals(const DecimalSettings &decimals)
{
    if (m_model)
        m_model->setDecimals(decimals);
    refreshFooter();
}

int DataGrid::columnOf(const QString &field) const
{
    return m_model ? m_model->columnOf(field) : -1;
}

// ---- footer

void DataGrid::setColumnBands(const QList<ColumnBand> &bands)
{
    m_bands->setBands(bands, m_model);
}

void DataGrid::setFooterSum(const QString &field)
{
    // Duplicates are skipped ignoring case, so adding "Amount" after "amount" keeps a single
    // entry.
    if (!m_footerSums.contains(field, Qt::CaseInsensitive))
        m_footerSums << field;
    // The model is given the full list of fields to total each time the list changes.
    if (m_model)
        m_model->setSumFields(m_footerSums);
    refreshFooter();
}

void DataGrid::setFooterCount(const QString &field)
{
    if (!m_footerCounts.contains(field, Qt::CaseInsensitive))
        m_footerCounts << field;
    refreshFooter();
}

void DataGrid::setFooterCaption(const QString &field, const QString &text)
{
    // Keyed by lower-cased field, so a second caption for the same field replaces the first.
    m_footerCaptions.insert(field.toLower(), text);
    refreshFooter();
}

void DataGrid::clearFooter()
{
    m_footerSums.clear();
    if (m_model)
        m_model->setSumFields({});
    m_footerCounts.clear();
    m_footerCaptions.clear();
    refreshFooter();
}

QString DataGrid::footerText(const QString &field) const
{
    const int column = columnOf(field);
    // Empty for a field the model lacks, or whose footer cell holds nothing.
    return column < 0 ? QString() : m_footer->text(column);
}

void DataGrid::refreshFooter()
{
    // The footer is visible whenever anything is requested, even before a result. Without a model,
    // columns or result, its cells are emptied.
    const bool wanted = !m_footerSums.isEmpty() || !m_footerCounts.isEmpty() || !m_footerCaptions.isEmpty();
    m_footer->setVisible(wanted);
    QHash<int, DataGridFooter::Cell> cells;
    if (!wanted || !m_model || m_model->columnCount() == 0 || !m_model->hasResult()) {
        m_footer->setCells(cells);
        fitColumns();
        return;
    }
    // Captions go in first and are left-aligned. A sum or count for the same column is inserted
    // later and replaces the caption.
    for (auto it = m_footerCaptions.cbegin(); it != m_footerCaptions.cend(); ++it) {
        const int column = columnOf(it.key());
        if (column >= 0)
            cells.insert(column, {it.value(), Qt::AlignLeft});
    }
    try {
        QStringList present;
        // Only requested fields that the current model has are summed. This keeps sums and present
        // aligned index by index.
        for (const QString &field : m_footerSums) {
            if (columnOf(field) >= 0)
                present << field;
        }
        if (m_model->totalsPending())
            present.clear();    // empty until the sums over every row are known
        const QVariantList sums = m_model->sums(present);
        for (int i = 0; i < present.size(); ++i) {
            const int column = columnOf(present.at(i));
            // Each total is formatted with its own column's decimals.
            cells.insert(column, {displayText(sums.value(i), m_model->columnDecimals(column))});
        }
        for (const QString &field : m_footerCounts) {
            const int column = columnOf(field);
            // Counts show the model's total row count rather than the rows loaded so far, and stay
            // empty like the sums until the totals are ready.
            if (column >= 0 && !m_model->totalsPending())
                cells.insert(column, {QString::number(m_model->totalRowCount())});
        }
    } catch (const DbError &error) {
        report(error.message());
    }
    m_footer->setCells(cells);
    fitColumns();
}

// Columns the grid fitted itself (not sized by the user, not from a saved layout) widen to the
// rows and totals of each result, so larger values and totals stay readable; they never shrink,
// so the columns do not jump from one result to the next. A footer text never gets cut, whoever
// sized its column: a total missing its leading digits reads as another number.
void DataGrid::fitColumns()
{
    if (!m_model)
        return;
    QHeaderView *header = m_view->horizontalHeader();
    // Marks these resizes as the grid's own, so the sectionResized handler keeps the columns in
    // m_fitted.
    m_sizingColumns = true;
    for (int column = 0; column < header->count(); ++column) {
        const QString footer = m_footer->text(column);
        const int footerWidth = footer.isEmpty() ? 0 : DataGridFooter::cellWidthFor(m_footer->fontMetrics(), footer);
        int wanted = footerWidth;
        // Any column widens to fit its footer text; fitted columns also consider their content,
        // capped at kMaxFittedWidth. Example: a user-sized 80 px column whose total needs 120 px
        // grows to 120.
        if (m_fitted.contains(column) && m_model->rowCount() > 0)
            wanted = qMax(wanted, qMin(static_cast<QAbstractItemView *>(m_view)->sizeHintForColumn(column), kMaxFittedWidth));
        // Widths only ever grow here, so columns do not jump narrower between results.
        if (header->sectionSize(column) < wanted)
            header->resizeSection(column, wanted);
    }
    m_sizingColumns = false;
}

// ---- grouping

void DataGrid::setGroupTexts(QList<std::pair<QString, QString>> texts)
{
    m_groupModel->setSummaryTexts(std::move(texts));
}

void DataGrid::setGroupField(const QString &field)
{
    const int column = columnOf(field);
    // No field, an unknown field or no model returns to the flat view and puts the footer back on
    // the flat view's header.
    if (field.isEmpty() || column < 0 || !m_model) {
        m_groupModel->setGrouping(nullptr, {}, {});
        m_groupPanel->hide();
        m_stack->setCurrentWidget(m_view);
        m_footer->follow(m_view, m_view->horizontalHeader());
        return;
    }
    QStringList sums;
    // Group subtotals use the footer's sum fields, limited to the ones the current model has.
    for (const QString &sumField : m_footerSums) {
        if (columnOf(sumField) >= 0)
            sums << sumField;
    }
    // Errors are not caught here: the menu action and the queryRan handler catch DbError around
    // setGroupField.
    m_groupModel->setGrouping(m_model, m_model->fieldName(column), sums);
    m_groupPanel->setText(QStringLiteral("分组：") + m_model->caption(column));
    m_groupPanel->show();
    m_stack->setCurrentWidget(m_groupView);
    // The tree takes the flat view's columns before the footer moves to the tree's header.
    syncGroupViewColumns();
    m_footer->follow(m_groupView, m_groupView->header());
}

QString DataGrid::groupField() const
{
    return m_groupModel->groupField();
}

void DataGrid::syncGroupViewColumns()
{
    QHeaderView *tree = m_groupView->header();
    // The flat view's current layout is applied to the tree by field name. Hidden flags are then
    // copied from the flat view index by index.
    currentLayout().apply(*tree, *m_groupModel, QueryModel::FieldNameRole);
    for (int column = 0; column < m_groupModel->columnCount(); ++column)
        tree->setSectionHidden(column, m_view->isColumnHidden(column));
    // Group titles sit in the first column; widen it to show them.
    int titleWidth = tree->sectionSize(0);
    // The first column widens to the widest group title plus 48 px, and never becomes narrower
    // than it already was.
    for (int group = 0; group < m_groupModel->groupCount(); ++group)
        titleWidth = qMax(titleWidth, m_groupView->fontMetrics().horizontalAdvance(m_groupModel->groupTitle(group)) + 48);
    tree->resizeSection(0, titleWidth);
    // Column 0 stays visible even when the flat view hides that column, because it carries the
    // group titles.
    tree->setSectionHidden(0, false);
}

// ---- layout

void DataGrid::setLayoutFile(const QString &layoutDir, const QString &formName, const QString &suffix)
{
    QString dir = layoutDir;
    // The separator is added only to a non-empty folder. An empty folder leaves formName plus
    // suffix as a relative path.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    m_layoutPath = dir + formName + suffix;
    // Loads and applies at once, so calling this after setModel also restores the saved sort.
    restoreLayout();
}

void DataGrid::restoreLayout()
{
    m_layout = ColumnLayout::load(m_layoutPath);
    // Clearing the flag lets the next onReset fit the columns that have no saved width. It also
    // stops header signals from overwriting the layout just loaded.
    m_layoutApplied = false;
    if (!m_model)
        return;
    if (m_model->columnCount() > 0)
        onReset();
    if (m_layout.sortField.isEmpty())
        return;
    try {
        // If the model rejects the saved sort with a DbError, the error is reported and the rest
        // of the layout stays applied.
        m_model->setSort(m_layout.sortField, m_layout.sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
        updateSortIndicator();
    } catch (const DbError &error) {
        report(error.message());
    }
}

ColumnLayout DataGrid::currentLayout() const
{
    // Before the model has columns, the loaded layout stands as it is.
    if (!m_model || m_model->columnCount() == 0)
        return m_layout;
    ColumnLayout layout = ColumnLayout::capture(*m_view->horizontalHeader(), *m_model, QueryModel::FieldNameRole);
    // Columns the screen hides are no choice of the user's.
    for (const QString &field : m_modelHidden)
        layout.hidden.remove(field);
    layout.sortField = m_model->sortField();
    layout.sortDescending = m_model->sortOrder() == Qt::DescendingOrder;
    return layout;
}

void DataGrid::saveLayout()
{
    // The file gets the live arrangement once a layout has been applied; otherwise it gets the
    // loaded layout back unchanged.
    if (m_layoutApplied)
        m_layout = currentLayout();
    m_layout.save(m_layoutPath);
}

void DataGrid::onAboutToReset()
{
    // Captures the arrangement while the header still has the sections that the reset is about to
    // discard.
    if (m_layoutApplied)
        m_layout = currentLayout();
}

void DataGrid::onReset()
{
    if (!m_model || m_model->columnCount() == 0)
        return;
    QHeaderView *header = m_view->horizontalHeader();
    // Changes made below are the grid's own, so the resize and move handlers must ignore them.
    m_restoring = true;
    // Auto-fitting runs only at the first reset after a layout load. Later resets keep the current
    // widths.
    if (!m_layoutApplied)
        fitNewColumns();
    m_layout.apply(*header, *m_model, QueryModel::FieldNameRole);
    m_modelHidden.clear();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // The model's hidden columns are hidden after the layout is applied, overriding it. They
        // are recorded so currentLayout can leave them out of the user's hidden set.
        if (m_model->isColumnHidden(column)) {
            header->setSectionHidden(column, true);
            m_modelHidden.insert(m_model->fieldName(column).toLower());
        }
    }
    m_restoring = false;
    m_layoutApplied = true;
    updateSortIndicator();
}

// Columns the layout has no width for get the width of their caption and first rows.
void DataGrid::fitNewColumns()
{
    QHeaderView *header = m_view->horizontalHeader();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // A column with a saved width keeps it and is not auto-fitted.
        if (m_layout.widths.contains(m_model->fieldName(column).toLower()))
            continue;
        // A row-number column at index 0 gets a fixed width and is not added to m_fitted.
        if (m_model->hasRowNumberColumn() && column == 0) {
            header->resizeSection(0, kRowNumberWidth);
            continue;
        }
        m_view->resizeColumnToContents(column);
        // Content width clamped to 60–300 px: content of 20 px becomes 60, and 450 px becomes 300.
        header->resizeSection(column, qBound(kMinFittedWidth, header->sectionSize(column), kMaxFittedWidth));
        // Remembered so that fitColumns keeps widening the column for later results, until the
        // user resizes it.
        m_fitted.insert(column);
    }
}

// ---- sorting

void DataGrid::onHeaderClicked(int logical)
{
    // Clicking an unsortable column, or clicking with no model, resets the indicator, undoing the
    // change the header made on its own.
    if (!m_model || !m_model->isSortable(logical)) {
        updateSortIndicator();
        return;
    }
    // Clicking the column already sorted ascending switches it to descending. Any other click,
    // including one on a descending column, sorts ascending.
    const bool again = m_model->sortField().compare(m_model->fieldName(logical), Qt::CaseInsensitive) == 0;
    const Qt::SortOrder order = again && m_model->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    try {
        m_model->sort(logical, order);
    } catch (const DbError &error) {
        report(error.message());
    }
    updateSortIndicator();
}

void DataGrid::sortByCurrentColumn()
{
    const QModelIndex current = m_view->currentIndex();
    // Without a current cell, the column at visual position 0 is used.
    const int column = current.isValid() ? current.column() : m_view->horizontalHeader()->logicalIndex(0);
    if (column < 0)
        return;
    onHeaderClicked(column);
    // The rows were read again: stay in the column, on the first row.
    if (m_model && m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, column));
}

void DataGrid::updateSortIndicator()
{
    QHeaderView *header = m_view->horizontalHeader();
    // The indicator comes from the model's sort field, not from the click, so it shows the sort
    // the model actually holds. -1 clears the indicator.
    const int column = m_model ? columnOf(m_model->sortField()) : -1;
    const Qt::SortOrder order = m_model ? m_model->sortOrder() : Qt::AscendingOrder;
    header->setSortIndicator(column, order);
    QString tip;
    if (column >= 0)
        tip = QStringLiteral("按“%1”%2排列\n").arg(m_model->caption(column), order == Qt::AscendingOrder ? QStringLiteral("升序") : QStringLiteral("降序"));
    header->setToolTip(tip + QStringLiteral("F4 按当前列排序（再按一次反向），Ctrl+F 查找，Ctrl+G 查找下一个"));
}

// ---- header menu: columns shown, grouping

void DataGrid::showHeaderMenu(const QPoint &pos)
{
    if (!m_model)
        return;
    QHeaderView *header = m_view->horizontalHeader();
    // -1 when the click falls past the last section; the menu then offers only the actions that
    // need no column.
    const int clicked = header->logicalIndexAt(pos);
    QMenu menu(this);
    // Grouping is offered only on sortable columns.
    if (clicked >= 0 && m_model->isSortable(clicked)) {
        menu.addAction(QStringLiteral("按此列分组"), this, [this, clicked] {
            try {
                setGroupField(m_model->fieldName(clicked));
            } catch (const DbError &error) {
                report(error.message());
            }
        });
    }
    if (!groupField().isEmpty())
        menu.addAction(QStringLiteral("取消分组"), this, [this] { setGroupField({}); });
    menu.addAction(m_sortAction);
    menu.addAction(m_findAction);
    QMenu *columns = menu.addMenu(QStringLiteral("显示列"));
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // Columns the model hides are left out of the list, so the user cannot show them.
        if (m_model->isColumnHidden(logical))
            continue;
        QAction *action = columns->addAction(m_model->caption(logical));
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(logical));
        // Each toggle records the arrangement at once, so it is saved even if no other header
        // change follows.
        connect(action, &QAction::toggled, this, [this, header, logical](bool shown) {
            header->setSectionHidden(logical, !shown);
            m_layout = currentLayout();
        });
    }
    menu.exec(header->mapToGlobal(pos));
}

// ---- rows, selection, clipboard

QStringList DataGrid::visibleFields() const
{
    QStringList fields;
    if (!m_model)
        return fields;
    const QHeaderView *header = m_view->horizontalHeader();
    // Visual order without hidden sections; copy and export both build on this list.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            fields << m_model->fieldName(logical);
    }
    return fields;
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    if (!m_view->selectionModel())
        return rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    // Sorted by row number, whatever order the rows were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int DataGrid::currentRow() const
{
    const QModelIndex index = m_view->currentIndex();
    return index.isValid() ? index.row() : -1;
}

QVariant DataGrid::currentValue(const QString &field) const
{
    const int row = currentRow();
    return row < 0 || !m_model ? QVariant() : m_model->value(row, field);
}

QString DataGrid::selectedRowsText() const
{
    if (!m_model)
        return {};
    const QStringList fields = visibleFields();
    QList<int> columns;
    QStringList captions;
    for (const QString &field : fields) {
        const int column = columnOf(field);
        columns << column;
        captions << oneLine(m_model->caption(column));
    }
    // A caption line comes first, then one tab-separated line per selected row, each ending in a
    // newline.
    QString text = captions.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int row : selectedRows()) {
        QStringList cells;
        for (int column : columns)
            cells << oneLine(plainText(m_model->value(row, column), m_model->columnDecimals(column)));
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

void DataGrid::copyToClipboard() const
{
    // Nothing is copied without a selection, so the clipboard keeps its previous content.
    if (selectedRows().isEmpty())
        return;
    QApplication::clipboard()->setText(selectedRowsText());
}

QList<ExportColumn> DataGrid::exportColumns() const
{
    // Columns set explicitly take priority. Otherwise the visible fields are used in visual order,
    // without the row-number field.
    if (!m_exportColumns.isEmpty() || !m_model)
        return m_exportColumns;
    QList<ExportColumn> columns;
    for (const QString &field : visibleFields()) {
        if (field != QueryModel::kRowNumberField)
            columns << ExportColumn{field, m_model->caption(columnOf(field)), m_model->fieldFormat(field)};
    }
    return columns;
}

void DataGrid::exportToExcel(const QString &defaultFileName, const QString &title)
{
    ExportToExcel(this, *this, defaultFileName, title);
}

// ---- events

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on a current row is consumed and reported as rowActivated. Without a current row,
        // the key passes on to the view.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && currentRow() >= 0) {
            emit rowActivated(currentRow());
            return true;
        }
    } else if (watched != m_view && event->type() == QEvent::Close && !m_layoutPath.isEmpty()) {
        saveLayout();    // the owning screen (or its MDI frame) is closing
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::showEvent(QShowEvent *event)
{
    // Runs on every show. Qt keeps one entry per filter object, so repeated shows do not stack
    // duplicate filters.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        w->installEventFilter(this);
    QWidget::showEvent(event);
}

void DataGrid::report(const QString &message)
{
    // A screen connected to failed handles the message itself. Otherwise a box titled with the
    // window's title shows it.
    if (isSignalConnected(QMetaMethod::fromSignal(&DataGrid::failed)))
        emit failed(message);
    else
        QMessageBox::information(this, window()->windowTitle(), message);
}
