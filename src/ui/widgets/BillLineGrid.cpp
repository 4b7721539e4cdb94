/*
 * Lets the user enter a bill's lines from the keyboard. A delegate picks an editor for each
 * column's field and writes the result back, a table view steers Enter, Tab and typing from cell
 * to cell, and a wrapper widget adds a footer of sums and fits the column widths. The delegate and
 * view share two flags: m_enter, set when Enter closes an editor and read and cleared once in
 * closeEditor, and m_pickPending, set while a goods pick is queued so the goods handler moves the
 * cursor instead. Goods text never goes into the model here; it goes to the goods handler after
 * the editor has closed. The footer and column widths refresh on the model's linesEdited and
 * modelReset signals.
 */
#include "BillLineGrid.h"
#include "NumberEdit.h"
#include "data/TextHelpers.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The field name comes from the model's header data under Qt::UserRole, where BillLineModel
// returns its column's field; every editor choice below is keyed on it.
QString fieldAt(const QModelIndex &index)
{
    return index.model()->headerData(index.column(), Qt::Horizontal, Qt::UserRole).toString();
}
}

// ---- delegate

QWidget *BillLineDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString field = fieldAt(index);
    const auto *model = qobject_cast<const BillLineModel *>(index.model());
    // Each combo item carries a storage id as its data, and setModelData writes that id back.
    if (field == QLatin1String("StorageID")) {
        auto *combo = new QComboBox(parent);
        for (const auto &[id, name] : m_storages)
            combo->addItem(name, id);
        return combo;
    }
    // Both date fields share one editor, in the app's date format with a calendar pop-up.
    if (field == QLatin1String("ProduceDate") || field == QLatin1String("PeriodOfValidity")) {
        auto *date = new QDateEdit(parent);
        date->setDisplayFormat(kDateFormat);
        date->setCalendarPopup(true);
        return date;
    }
    Q_UNUSED(option);
    // A field with a number format (decimalsOf >= 0) gets a NumberEdit built from the model's rule
    // for that field; every other field, goods fields included, gets a plain line edit.
    if (model && model->decimalsOf(field) >= 0)
        return new NumberEdit(model->ruleOf(field), parent);
    return new QLineEdit(parent);
}

void BillLineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // findData returns -1 for an id not in the list, and qMax turns that into 0, so an unknown
        // or zero storage id shows the first storage.
        combo->setCurrentIndex(qMax(0, combo->findData(value.toInt())));
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        // An invalid or empty date shows today, so committing the editor untouched writes today's
        // date.
        date->setDate(value.toDate().isValid() ? value.toDate() : QDate::currentDate());
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(value.toString());
        // With the text selected, the first key typed replaces the old value.
        edit->selectAll();
    }
}

void BillLineDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString field = fieldAt(index);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, combo->currentData());
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        model->setData(index, date->date());
    } else if (auto *number = qobject_cast<NumberEdit *>(editor)) {
        // An unchanged cell keeps its stored value (which may carry more decimals than shown).
        if (number->text() == index.data(Qt::EditRole).toString())
            return;
        // A non-empty entry that breaks the rule is refused without touching the cell. An empty
        // entry is passed to the model, and it is reported only if the model rejects it.
        const NumberEntry entry = number->entry();
        if (!entry.empty && !entry.ok())
            refuse(index, entry);
        else if (!model->setData(index, number->text()) && entry.empty)
            refuse(index, entry);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const QString text = edit->text();
        // Goods fields never write their text. A changed text queues the goods handler, and
        // m_pickPending stays set until that queued call runs, so further commits before then
        // queue nothing more.
        if (BillLineModel::isGoodsField(field) && m_goodsHandler) {
            if (text != index.data(Qt::EditRole).toString() && !m_pickPending) {
                m_pickPending = true;
                const int row = index.row();
                // A zero-delay timer runs the handler after the editor has closed and control is
                // back in the event loop.
                QTimer::singleShot(0, this, [this, row, text] {
                    m_pickPending = false;
                    m_goodsHandler(row, text);
                });
            }
            // An unchanged goods text writes nothing and queues nothing.
            return;
        }
        model->setData(index, text);
    }
}

void BillLineDelegate::refuse(const QModelIndex &index, const NumberEntry &entry) const
{
    // Shown once the editor has closed: a message box while it commits would commit it again.
    const QString caption = index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
    const QString message = QStringLiteral("第%1行%2").arg(index.row() + 1).arg(numberEntryMessage(caption, entry));
    // The delegate's parent is the view that created it, so the prompt is shown over the grid.
    QTimer::singleShot(0, this, [this, message] { m_prompter.information(qobject_cast<QWidget *>(parent()), message); });
}

// Same handler as a committed goods cell, but called at once, because the view calls it with no
// editor open. Without a handler it does nothing.
void BillLineDelegate::pickGoods(int row, const QString &text) const
{
    if (m_goodsHandler)
        m_goodsHandler(row, text);
}

// Filters the editors' events. Keys not handled here go to the base filter, which deals with Tab,
// Escape and focus loss as usual.
bool BillLineDelegate::eventFilter(QObject *editor, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(editor);
    if (event->type() == QEvent::KeyPress && widget) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter commits and moves on along the entry cells.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A hint of EditNextItem looks the same for Enter and Tab, so m_enter tells the view's
            // closeEditor to follow the entry cells instead of the Tab order.
            m_enter = true;
            emit commitData(widget);
            emit closeEditor(widget, QAbstractItemDelegate::EditNextItem);
            return true;
        }
        // Ctrl+Tab commits and leaves the grid.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
            auto *view = qobject_cast<BillLineView *>(parent());
            emit commitData(widget);
            emit closeEditor(widget, QAbstractItemDelegate::NoHint);
            // While a goods pick is queued, focus stays in the grid because the pop-up moves the
            // cursor on by itself.
            if (view && !m_pickPending)
                view->leaveGrid(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

// ---- view

BillLineView::BillLineView(QWidget *parent) : QTableView(parent), m_delegate(new BillLineDelegate(this))
{
    // The delegate is created with this view as its parent, which refuse and the Ctrl+Tab branch
    // rely on when they use parent().
    setItemDelegate(m_delegate);
    // Goods cells are typed into without an editor (the text goes to the pop-up): see keyPressEvent.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With tab navigation on, Tab inside the view goes through focusNextPrevChild, and editors
    // close with next/previous hints; this view overrides both.
    setTabKeyNavigation(true);
    verticalHeader()->setVisible(false);
    // Row height follows the font: text height plus 8 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
}

void BillLineView::editCell(int row, const QString &field)
{
    if (!lineModel())
        return;
    // An unknown field gives column -1, an invalid index, and no edit.
    const QModelIndex index = lineModel()->index(row, lineModel()->columnOf(field));
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    edit(index);
}

void BillLineView::commitEditing()
{
    // Only acts while an editor is open. It closes with no hint so the cursor stays on the cell.
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool BillLineView::isGoodsCell(const QModelIndex &index) const
{
    // True for any of the four goods fields (name, code, spec, model).
    return index.isValid() && BillLineModel::isGoodsField(lineModel()->fieldOf(index.column()));
}

bool BillLineView::isDialogCell(const QModelIndex &index) const
{
    // A cell counts as a dialog cell only when an open callback is set and its field is listed.
    return index.isValid() && lineModel() && m_openDialog && m_dialogFields.contains(lineModel()->fieldOf(index.column()));
}

bool BillLineView::isEntryCell(int row, const QString &field) const
{
    // An entry cell is either in the fixed entry list or accepted for that row by the entry-stop
    // callback.
    return m_entryFields.contains(field) || (m_entryStop && m_entryStop(row, field));
}

bool BillLineView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Cells that are not dialog cells take the normal editor path. Dialog cells never get an
    // editor; the open callback runs instead, for the triggers handled below.
    if (!isDialogCell(index))
        return QTableView::edit(index, trigger, event);
    if (!(lineModel()->flags(index) & Qt::ItemIsEditable))
        return false;
    QString typed;
    bool byKeyboard = true;
    switch (trigger) {
    // The one-argument edit(index) passes AllEditTriggers with no event; goTo and the Enter key
    // use it.
    case AllEditTriggers:    // Enter, or the entry cells arriving here
        break;
    case AnyKeyPressed: {
        const auto *key = event && event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        // Only a printable key without Ctrl or Alt opens the dialog, and its text is passed on:
        // typing "A" passes "A", while Ctrl+C opens nothing.
        if (!key || key->text().isEmpty() || !key->text().at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        typed = key->text();
        break;
    }
    case DoubleClicked:
        // A double click opens the dialog but does not move the cursor on afterwards.
        byKeyboard = false;
        break;
    default:
        return false;
    }
    // A persistent index tracks the cell even if rows change while the dialog is open; if the row
    // is gone, the cursor stays where it is.
    const QPersistentModelIndex cell(index);
    setCurrentIndex(index);
    // The dialog opens at once: what a scanner types next goes into it.
    if (m_openDialog(index.row(), lineModel()->fieldOf(index.column()), typed) && byKeyboard && cell.isValid())
        advanceAfterPopup(cell.row(), lineModel()->fieldOf(cell.column()));
    return true;
}

bool BillLineView::freeEntry() const
{
    const BillLineModel *m = lineModel();
    if (!m || m->isReadOnly())
        return false;
    const int column = m->columnOf(QStringLiteral("GoodsName"));
    // Lines can be typed freely only when the model is writable and its GoodsName column exists,
    // is shown and is editable.
    return column >= 0 && !isColumnHidden(column) && m->isColumnEditable(column);
}

QModelIndex BillLineView::nextCell(const QModelIndex &from, bool entryOnly) const
{
    const BillLineModel *m = lineModel();
    if (!m || m->isReadOnly())
        return {};
    const int startRow = from.isValid() ? from.row() : 0;
    // Scans row by row from the cell after from, restarting at column 0 on each later row: from
    // (2,5) it tries (2,6) and onwards, then (3,0). An invalid from starts at (0,0).
    for (int row = startRow, column = from.isValid() ? from.column() + 1 : 0; row < m->rowCount(); ++row, column = 0) {
        for (; column < m->columnCount(); ++column) {
            const QModelIndex index = m->index(row, column);
            // Hidden and read-only cells are skipped; with entryOnly, so are cells that are not
            // entry cells.
            if (!isColumnHidden(column) && (m->flags(index) & Qt::ItemIsEditable)
                && (!entryOnly || isEntryCell(row, m->fieldOf(column))))
                return index;
        }
    }
    return {};
}

QModelIndex BillLineView::previousCell(const QModelIndex &from) const
{
    const BillLineModel *m = lineModel();
    if (!m || m->isReadOnly() || !from.isValid())
        return {};
    // Mirrors nextCell, going right to left and upward. It stops at any shown editable cell, with
    // no entry-cell filter.
    for (int row = from.row(), column = from.column() - 1; row >= 0; --row, column = m->columnCount() - 1) {
        for (; column >= 0; --column) {
            const QModelIndex index = m->index(row, column);
            if (!isColumnHidden(column) && (m->flags(index) & Qt::ItemIsEditable))
                return index;
        }
    }
    return {};
}

void BillLineView::goTo(const QModelIndex &index, bool openDialog)
{
    setCurrentIndex(index);
    // Goods cells only become current, since typing on them opens the pop-up. Dialog cells open
    // only when openDialog is set, so Tab stops on them without opening them.
    if (!isGoodsCell(index) && (openDialog || !isDialogCell(index)))
        edit(index);
}

void BillLineView::advanceFrom(int row, const QString &field)
{
    const BillLineModel *m = lineModel();
    if (!m)
        return;
    // Looks for the next entry cell after the field's cell. When none is left and lines can be
    // typed freely, a line is started (a blank last line is reused).
    const QModelIndex next = nextCell(m->index(row, m->columnOf(field)), true);
    if (next.isValid())
        goTo(next, true);
    else if (freeEntry())
        startLine();
}

void BillLineView::advanceAfterPopup(int row, const QString &field)
{
    const BillLineModel *m = lineModel();
    if (!m)
        return;
    const QModelIndex next = nextCell(m->index(row, m->columnOf(field)), true);
    // At the end of the entry cells, the same rule applies as in advanceFrom.
    if (!next.isValid()) {
        if (freeEntry())
            startLine();
        return;
    }
    // The cell is current at once, its editor opens once the pop-up has gone: a key typed in
    // between opens it itself (the grid's any-key trigger), so nothing typed is lost.
    setCurrentIndex(next);
    // A goods cell is only made current, as in goTo.
    if (isGoodsCell(next))
        return;
    QTimer::singleShot(0, this, [this, next = QPersistentModelIndex(next)] {
        // The delayed edit is skipped if the cell has gone, an editor is already open from a key
        // typed in the meantime, or the user has moved elsewhere.
        if (next.isValid() && state() != EditingState && currentIndex() == next)
            edit(next);
    });
}

void BillLineView::startLine()
{
    BillLineModel *m = lineModel();
    if (!freeEntry())
        return;
    int row = m->rowCount() - 1;
    const BillLine last = m->line(row);
    // A new line is appended unless the last line is blank, meaning it has no goods id and its
    // name is empty after trimming.
    if (row < 0 || last.goodsId != 0 || !last.goodsName.trimmed().isEmpty())
        row = m->appendLine(BillLine{});
    // The goods-name cell becomes current with no editor; typing on it reaches keyPressEvent,
    // which opens the goods pop-up.
    setCurrentIndex(m->index(row, m->columnOf(QStringLiteral("GoodsName"))));
    scrollTo(currentIndex());
}

void BillLineView::enterGrid()
{
    setFocus(Qt::ShortcutFocusReason);
    const BillLineModel *m = lineModel();
    // An existing current cell is kept, and an empty model gets focus only.
    if (currentIndex().isValid() || !m || m->rowCount() == 0)
        return;
    const QModelIndex first = nextCell(m->index(m->rowCount() - 1, -1), true);
    // Uses the first entry cell that nextCell finds for that index, or else the first column of
    // the last line.
    setCurrentIndex(first.isValid() ? first : m->index(m->rowCount() - 1, 0));
}

void BillLineView::leaveGrid(bool forward)
{
    // Calls the scroll-area base directly, skipping this view's override and QAbstractItemView's,
    // so focus really leaves the grid instead of moving between cells.
    QAbstractScrollArea::focusNextPrevChild(forward);
}

bool BillLineView::focusNextPrevChild(bool next)
{
    // Tab outside an editor: the next editable cell, else out of the grid.
    if (state() != EditingState) {
        // Tab while an editor is open does not come here; closeEditor handles it through the
        // editor's hint.
        const QModelIndex target = next ? nextCell(currentIndex(), false) : previousCell(currentIndex());
        if (target.isValid()) {
            // Opened with openDialog false, so Tab stops on dialog cells without running their
            // dialog.
            goTo(target, false);
            return true;
        }
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void BillLineView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex current = currentIndex();
    // takeEnter clears the flag every time, so an Enter that was not used can never affect a later
    // Tab.
    const bool enter = m_delegate->takeEnter();
    if (m_delegate->goodsPickPending()) {
        // The goods pop-up comes next and moves on to the quantity itself.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
    // The editor closes with no hint so the base view does not move the cursor. Then Enter follows
    // the entry cells, while Tab and Shift+Tab visit any editable cell and leave the grid at
    // either end.
    if ((hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) && lineModel()) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (enter) {
            advanceFrom(current.row(), lineModel()->fieldOf(current.column()));
        } else {
            const QModelIndex target = hint == QAbstractItemDelegate::EditNextItem ? nextCell(current, false) : previousCell(current);
            if (target.isValid())
                goTo(target, false);
            else
                leaveGrid(hint == QAbstractItemDelegate::EditNextItem);
        }
        return;
    }
    // Other hints, such as Escape or NoHint, go to the base view unchanged.
    QTableView::closeEditor(editor, hint);
}

void BillLineView::keyPressEvent(QKeyEvent *event)
{
    BillLineModel *m = lineModel();
    // While editing, keys go to the base view; the editor's own Enter and Ctrl+Tab are handled in
    // the delegate's event filter.
    if (!m || state() == EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    // The keypad modifier is removed, so keypad Enter and keypad arrows count as unmodified keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
        leaveGrid(key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return;
    }
    const bool writable = !m->isReadOnly();
    // Insert, Enter on an empty grid, or an unmodified Down on the last line starts a line.
    if (writable && (key == Qt::Key_Insert || (enter && m->rowCount() == 0)
                     || (key == Qt::Key_Down && mods == Qt::NoModifier && currentIndex().row() == m->rowCount() - 1))) {
        startLine();
        return;
    }
    if (writable && key == Qt::Key_Delete && mods == Qt::NoModifier && currentIndex().isValid()) {
        // Delete only emits deleteRequested; whoever is connected decides whether to remove the
        // line.
        emit deleteRequested();
        return;
    }
    // Text typed on a goods cell (or on an empty grid) searches the goods in the pop-up.
    const QString text = event->text();
    if (writable && freeEntry() && !text.isEmpty() && text.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier))
        && (isGoodsCell(currentIndex()) || m->rowCount() == 0)) {
        // On an empty grid a line is started first, so the pick has a row to fill.
        if (m->rowCount() == 0)
            startLine();
        // The typed character becomes the goods search text; no editor is opened.
        m_delegate->pickGoods(currentIndex().row(), text);
        return;
    }
    if (enter && currentIndex().isValid()) {
        const QModelIndex index = currentIndex();
        const BillLine line = m->line(index.row());
        // Enter on the goods cell of a line without goods lists all goods (empty text). On other
        // editable cells it opens the editor, or the dialog for a dialog cell. Otherwise it moves
        // on along the entry cells.
        if (isGoodsCell(index) && writable && line.goodsId == 0)
            m_delegate->pickGoods(index.row(), QString());    // a blank line: the whole list
        else if ((m->flags(index) & Qt::ItemIsEditable) && !isGoodsCell(index))
            edit(index);
        else
            advanceFrom(index.row(), m->fieldOf(index.column()));
        return;
    }
    // Arrows and typing on cells that are not goods cells take the base path, where the any-key
    // trigger opens an editor.
    QTableView::keyPressEvent(event);
}

void BillLineView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // The extra painting is only for an empty grid.
    if (!model() || model()->rowCount() > 0)
        return;
    // An empty grid still shows that it has the focus, and how to begin.
    QPainter painter(viewport());
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidth(2);
        painter.setPen(pen);
        // The focus frame is a 2-pixel highlight line, inset by 1 pixel so it stays inside the
        // viewport.
        painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
    }
    // The hint on how to begin is shown only when lines can be typed freely.
    if (freeEntry()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("输入商品编码或名称开始录入（回车或 Insert 键新增一行）"));
    }
}

// ---- grid with footer

BillLineGrid::BillLineGrid(BillLineModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The object names identify the grid and footer widgets by name.
    m_view = new BillLineView(this);
    m_view->setObjectName(QStringLiteral("Grid_Lines"));
    m_view->setModel(model);
    m_view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_view, 1);
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("Lbl_Footer"));
    m_footer->setContentsMargins(6, 3, 6, 3);
    m_footer->setStyleSheet(QStringLiteral("background: #e3eefd;"));
    layout->addWidget(m_footer);
    connect(model, &BillLineModel::linesEdited, this, &BillLineGrid::updateFooter);
    // A reset replaces every line, so the sums are recomputed then as well as after edits.
    connect(model, &QAbstractItemModel::modelReset, this, &BillLineGrid::updateFooter);
    updateFooter();
    // Columns fit their content: the name wide, codes, dates and numbers to their text. They only
    // grow while lines are typed (no jumping under the cursor); a column the user sized stays.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        // Only a drag of the header's divider is the user's (not the stretch of the last column).
        if (!m_fitting && QGuiApplication::mouseButtons() != Qt::NoButton)
            m_userSized.insert(column);
    });
    // After a reset columns are refitted fully and may shrink; after edits they only grow.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { fitColumns(false); });
    connect(model, &BillLineModel::linesEdited, this, [this] { fitColumns(true); });
    fitColumns(false);
}

void BillLineGrid::fitColumns(bool growOnly)
{
    // m_fitting keeps the sectionResized handler from recording these resizes as the user's own
    // sizing.
    m_fitting = true;
    const QFontMetrics metrics(m_view->font());
    QHeaderView *header = m_view->horizontalHeader();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (m_userSized.contains(column) || header->isSectionHidden(column))
            continue;
        const QString field = m_model->fieldOf(column);
        // The width is the larger of the header's hint and the shown content. The name column is
        // at least as wide as a twelve-character sample, and number columns as wide as a
        // ten-character sample.
        int width = qMax(header->sectionSizeHint(column), m_view->contentWidth(column));
        if (field == QLatin1String("GoodsName"))
            width = qMax(width, metrics.horizontalAdvance(QStringLiteral("商品名称商品名称商品名称")));
        else if (m_model->decimalsOf(field) >= 0)
            width = qMax(width, metrics.horizontalAdvance(QStringLiteral("0000000.00")));
        // 8 pixels of padding, capped at 360: content measured at 400 pixels gives 360.
        width = qMin(width + 8, 360);
        // When only growing, a column already wider than needed keeps its width.
        if (!growOnly || width > m_view->columnWidth(column))
            m_view->setColumnWidth(column, width);
    }
    m_fitting = false;
}

QString BillLineGrid::footerText() const
{
    return m_footer->text();
}

void BillLineGrid::setColumnVisible(const QString &field, bool visible)
{
    const int column = m_model->columnOf(field);
    if (column >= 0)
        m_view->setColumnHidden(column, !visible);
}

int BillLineGrid::currentRow() const
{
    // Returns -1 when no cell is current.
    return m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
}

void BillLineGrid::setFooterSums(QList<std::pair<QString, QString>> sums)
{
    // Replaces the default pairs (quantity as Amount, total as TotalPrice) and redraws the footer
    // at once.
    m_sums = std::move(sums);
    updateFooter();
}

void BillLineGrid::updateFooter()
{
    QString text = QStringLiteral("合计：");
    for (const auto &[caption, field] : m_sums)
        text += QStringLiteral("    ") + caption + QLatin1Char(' ') + formatNumber(m_model->sum(field), m_model->decimalsOf(field));
    m_footer->setText(text);
}
