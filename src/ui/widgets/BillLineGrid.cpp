#include "BillLineGrid.h"
#include "NumberEdit.h"
#include "data/TextHelpers.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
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
    if (field == QLatin1String("StorageID")) {
        auto *combo = new QComboBox(parent);
        for (const auto &[id, name] : m_storages)
            combo->addItem(name, id);
        return combo;
    }
    if (field == QLatin1String("ProduceDate") || field == QLatin1String("PeriodOfValidity")) {
        auto *date = new QDateEdit(parent);
        date->setDisplayFormat(kDateFormat);
        date->setCalendarPopup(true);
        return date;
    }
    Q_UNUSED(option);
    if (model && model->decimalsOf(field) >= 0)
        return new NumberEdit(model->ruleOf(field), parent);
    return new QLineEdit(parent);
}

void BillLineDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentIndex(qMax(0, combo->findData(value.toInt())));
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        date->setDate(value.toDate().isValid() ? value.toDate() : QDate::currentDate());
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(value.toString());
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
        const NumberEntry entry = number->entry();
        if (!entry.empty && !entry.ok())
            refuse(index, entry);
        else if (!model->setData(index, number->text()) && entry.empty)
            refuse(index, entry);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const QString text = edit->text();
        if (BillLineModel::isGoodsField(field) && m_goodsHandler) {
            if (text != index.data(Qt::EditRole).toString() && !m_pickPending) {
                m_pickPending = true;
                const int row = index.row();
                QTimer::singleShot(0, this, [this, row, text] {
                    m_pickPending = false;
                    m_goodsHandler(row, text);
                });
            }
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
    QTimer::singleShot(0, this, [this, message] { m_prompter.information(qobject_cast<QWidget *>(parent()), message); });
}

bool BillLineDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // Enter commits and moves on, as Tab does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QWidget *>(editor)) {
            auto *widget = static_cast<QWidget *>(editor);
            emit commitData(widget);
            emit closeEditor(widget, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

// ---- view

BillLineView::BillLineView(QWidget *parent) : QTableView(parent), m_delegate(new BillLineDelegate(this))
{
    setItemDelegate(m_delegate);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
}

void BillLineView::editCell(int row, const QString &field)
{
    if (!lineModel())
        return;
    const QModelIndex index = lineModel()->index(row, lineModel()->columnOf(field));
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    edit(index);
}

void BillLineView::commitEditing()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void BillLineView::editNextCell(const QModelIndex &from)
{
    BillLineModel *m = lineModel();
    if (!m || m->isReadOnly())
        return;
    // The next visible editable cell of this line, else of the next line; after the last line a
    // new line starts.
    for (int row = qMax(0, from.row()), column = from.column() + 1; row < m->rowCount(); ++row, column = 0) {
        for (; column < m->columnCount(); ++column) {
            const QModelIndex index = m->index(row, column);
            if (!isColumnHidden(column) && (m->flags(index) & Qt::ItemIsEditable)) {
                setCurrentIndex(index);
                edit(index);
                return;
            }
        }
    }
    const int row = m->appendLine(BillLine{});
    editCell(row, QStringLiteral("GoodsName"));
}

void BillLineView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex current = currentIndex();
    if (m_delegate->goodsPickPending()) {
        // The goods pop-up comes next and moves on to the quantity itself.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
    if (hint == QAbstractItemDelegate::EditNextItem && lineModel()) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        editNextCell(current);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void BillLineView::keyPressEvent(QKeyEvent *event)
{
    // Insert, or Enter/Down on an empty grid, starts a new line at its goods name.
    const bool empty = model() && model()->rowCount() == 0;
    const bool downOnLast = event->key() == Qt::Key_Down && currentIndex().row() == model()->rowCount() - 1;
    if (lineModel() && !lineModel()->isReadOnly() && state() != EditingState
        && (event->key() == Qt::Key_Insert || downOnLast
            || (empty && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)))) {
        const int row = lineModel()->appendLine(BillLine{});
        editCell(row, QStringLiteral("GoodsName"));
        return;
    }
    // Enter on a cell that is not being edited opens it (or moves on from a read-only one).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState && currentIndex().isValid()) {
        if (model()->flags(currentIndex()) & Qt::ItemIsEditable)
            edit(currentIndex());
        else
            editNextCell(currentIndex());
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- grid with footer

BillLineGrid::BillLineGrid(BillLineModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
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
    connect(model, &QAbstractItemModel::modelReset, this, &BillLineGrid::updateFooter);
    updateFooter();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString field = model->fieldOf(column);
        m_view->setColumnWidth(column, field == QLatin1String("RecID") ? 44 : field == QLatin1String("GoodsName") ? 160 : 90);
    }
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
    return m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
}

void BillLineGrid::setFooterSums(QList<std::pair<QString, QString>> sums)
{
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
