#pragma once
#include "BillLineModel.h"
#include "Prompter.h"
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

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
};

// The line grid of a bill: Tab and Enter move through the editable cells; Insert (or Down on the
// last line, Enter on an empty grid) starts a line; leaving the last cell
// of the last line starts a new line.
class BillLineView : public QTableView
{
    Q_OBJECT
public:
    explicit BillLineView(QWidget *parent = nullptr);
    BillLineModel *lineModel() const { return qobject_cast<BillLineModel *>(model()); }
    BillLineDelegate *delegate() const { return m_delegate; }
    // Opens the cell of field in row for editing.
    void editCell(int row, const QString &field);
    // Writes the cell being edited into the model and closes its editor.
    void commitEditing();

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void editNextCell(const QModelIndex &from);
    BillLineDelegate *m_delegate;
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
    BillLineModel *m_model;
    BillLineView *m_view;
    QLabel *m_footer;
    QList<std::pair<QString, QString>> m_sums{{QStringLiteral("数量"), QStringLiteral("Amount")},
                                              {QStringLiteral("总价"), QStringLiteral("TotalPrice")}};
};
