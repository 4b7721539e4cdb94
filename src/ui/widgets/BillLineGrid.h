#pragma once
#include "BillLineModel.h"
#include "Prompter.h"
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <utility>

class QLabel;

// Editors of the line cells: numbers (a refused entry leaves the cell as it was and says why),
// dates, the storage list, and goods cells whose typed text opens the goods pop-up.
class BillLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Storages offered in the "收入仓库" cell, in order.
    void setStorages(QList<std::pair<int, QString>> storages) { m_storages = std::move(storages); }
    // Called with the row and the typed text when a goods cell's text changed; it picks the goods.
    // It runs once the cell's editor has closed, so the pop-up never competes with it.
    void setGoodsHandler(std::function<void(int row, const QString &text)> handler) { m_goodsHandler = std::move(handler); }
    // A goods cell's text was committed and its pop-up is about to open.
    bool goodsPickPending() const { return m_pickPending; }
    // Who says why a number was refused.
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }

    // The editor just closed by Enter (not Tab): the cursor follows the entry cells.
    bool takeEnter() const { return std::exchange(m_enter, false); }
    // Runs the goods handler for row with text (a goods cell typed into without an editor).
    void pickGoods(int row, const QString &text) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    void refuse(const QModelIndex &index, const NumberEntry &entry) const;
    QList<std::pair<int, QString>> m_storages;
    Prompter m_prompter = Prompter::messageBoxes();
    std::function<void(int, const QString &)> m_goodsHandler;
    mutable bool m_pickPending = false;
    mutable bool m_enter = false;
};

// The line grid of a bill, made for the keyboard:
// - Enter follows the entry cells of each line (goods, storage when shown, quantity, price …);
//   after the last one it goes on to the next line, and on the last line starts a new one.
// - Tab and Shift+Tab visit every editable cell and leave the grid before the first and after the
//   last; Ctrl+Tab leaves it from anywhere.
// - Typing on a goods cell opens the goods pop-up with what was typed; Insert, or Enter on an
//   empty grid, starts a line; Delete asks to remove the current line.
// - Cells edited in a dialog (串号) are Tab stops that stay closed; Enter or typing opens them.
class BillLineView : public QTableView
{
    Q_OBJECT
public:
    explicit BillLineView(QWidget *parent = nullptr);
    using QTableView::edit;
    BillLineModel *lineModel() const { return qobject_cast<BillLineModel *>(model()); }
    BillLineDelegate *delegate() const { return m_delegate; }
    // Opens the cell of field in row for editing.
    void editCell(int row, const QString &field);
    // Writes the cell being edited into the model and closes its editor.
    void commitEditing();
    // The fields Enter visits (editable, shown ones only), in column order.
    void setEntryFields(QStringList fields) { m_entryFields = std::move(fields); }
    // A further Enter stop of one line (the 串号 cell of goods that carries serials).
    void setEntryStop(std::function<bool(int row, const QString &field)> stop) { m_entryStop = std::move(stop); }
    // Fields edited in a dialog (串号): Tab stops on their cells without opening them; Enter,
    // typing (the typed text is passed on) or a double click runs open, which returns true when
    // the user confirmed; by the keyboard the cursor then moves on along the entry cells.
    void setDialogCells(QStringList fields, std::function<bool(int row, const QString &field, const QString &typed)> open)
    {
        m_dialogFields = std::move(fields);
        m_openDialog = std::move(open);
    }
    // Moves on from field of row to the next entry cell (a new line after the last).
    void advanceFrom(int row, const QString &field);
    // The same after a goods pop-up: the next cell's editor opens once the pop-up has closed.
    void advanceAfterPopup(int row, const QString &field);
    // Starts a line at the end (a blank last line is reused) with its goods cell current.
    void startLine();
    // Takes the focus from outside, on the current cell or the last line.
    void enterGrid();
    // Lines are typed freely (an editable goods cell).
    bool freeEntry() const;
    // The width the shown cells of column need.
    int contentWidth(int column) const { return sizeHintForColumn(column); }
    // Moves the focus to the control after (or before) the grid.
    void leaveGrid(bool forward);

signals:
    // Delete on a line that is not being edited.
    void deleteRequested();

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The next (or previous) editable cell after from, only entry cells when entryOnly; invalid
    // when there is none.
    QModelIndex nextCell(const QModelIndex &from, bool entryOnly) const;
    QModelIndex previousCell(const QModelIndex &from) const;
    // Makes index current; cells other than goods cells open for editing, dialog cells only
    // when openDialog (along the entry cells, not by Tab).
    void goTo(const QModelIndex &index, bool openDialog);
    bool isGoodsCell(const QModelIndex &index) const;
    bool isDialogCell(const QModelIndex &index) const;
    bool isEntryCell(int row, const QString &field) const;
    BillLineDelegate *m_delegate;
    std::function<bool(int, const QString &)> m_entryStop;
    QStringList m_dialogFields;
    std::function<bool(int, const QString &, const QString &)> m_openDialog;
    QStringList m_entryFields{QStringLiteral("GoodsName"), QStringLiteral("StorageID"), QStringLiteral("Amount"),
                              QStringLiteral("CheckAmount"), QStringLiteral("UnitPrice")};
};

// The grid with its footer: "合计：" and the sums of 数量 and 总价, or of the columns a kind names.
class BillLineGrid : public QWidget
{
    Q_OBJECT
public:
    BillLineGrid(BillLineModel *model, QWidget *parent = nullptr);
    BillLineView *view() const { return m_view; }
    BillLineModel *model() const { return m_model; }
    QString footerText() const;
    void setColumnVisible(const QString &field, bool visible);
    // The footer's sums: (caption, field) in order, each in its field's number format.
    void setFooterSums(QList<std::pair<QString, QString>> sums);
    int currentRow() const;

private:
    void updateFooter();
    void fitColumns(bool growOnly);
    BillLineModel *m_model;
    BillLineView *m_view;
    QLabel *m_footer;
    QSet<int> m_userSized;
    bool m_fitting = false;
    QList<std::pair<QString, QString>> m_sums{{QStringLiteral("数量"), QStringLiteral("Amount")},
                                              {QStringLiteral("总价"), QStringLiteral("TotalPrice")}};
};
