#pragma once
#include "Prompter.h"
#include "documents/BillLine.h"
#include "reports/BoundSql.h"
#include <QDialog>
#include <QHash>
#include <functional>
#include <optional>

class AppContext;
class DataGrid;
class QCheckBox;
class QLineEdit;
class QTableWidget;
class QTreeWidget;

// Opens the goods editor for a quick new goods of a type; true when one was created.
using QuickAddGoods = std::function<bool(QWidget *parent, int goodsTypeId)>;

// 选择商品 (TFm_SelectGoods): the goods-type tree, a key search (every word must match name,
// code, spec, model or pinyin initials; 自动检索 searches as the key changes and is remembered),
// the goods list, and the list of chosen goods, each confirmed with its quantity and price.
// 确定 hands the chosen lines to the bill.
// In the single mode (TFm_SelectSingelGood) there is no chosen list: 选择(&S) or a double click
// takes the current goods and closes (singleGoods()).
class GoodsPickerDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Lines, Single };
    GoodsPickerDialog(AppContext &ctx, QuickAddGoods quickAdd, QWidget *parent = nullptr, Mode mode = Mode::Lines);

    // Messages of the picker (database errors of its commands among them).
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const Prompter &prompter() const { return m_prompter; }

    QList<BillLine> chosenLines() const { return m_chosen; }
    std::optional<GoodsRow> singleGoods() const { return m_singleGoods; }
    DataGrid *goodsGrid() const { return m_goods; }
    QLineEdit *keyBox() const { return m_key; }
    QCheckBox *autoSearch() const { return m_auto; }
    QTreeWidget *typeTree() const { return m_types; }
    QTableWidget *chosenTable() const { return m_chosenTable; }

    void search();
    void showType(int goodsTypeId);
    // Appends the current goods and opens its confirmation; cancelling it removes it again.
    void addCurrent();
    void editChosen();
    void deleteChosen();
    void quickAdd();
    // Single mode: takes the current goods and accepts; nothing on an empty list.
    void chooseCurrent();
    // Called with the confirmation dialog before it runs (tests answer it).
    void setConfirmHook(std::function<void(QDialog *)> hook) { m_confirmHook = std::move(hook); }

protected:
    // For pickers of other bills: their window name and the settings key of 自动检索. The derived
    // picker runs the first search once it is built.
    struct Names
    {
        QString objectName;
        QString autoSearchKey;
        Mode mode = Mode::Lines;
    };
    GoodsPickerDialog(AppContext &ctx, QuickAddGoods quickAdd, const Names &names, QWidget *parent);

    virtual BoundSql searchStatement(const QString &key) const;
    virtual BoundSql typeStatement(int goodsTypeId) const;
    // The line of the current goods row before its confirmation.
    virtual BillLine newLine(const GoodsRow &goods) const { return goods.toLine(); }
    // Runs the confirmation of a line (justAdded: the goods of a line just added, else nullptr).
    virtual bool confirm(BillLine &line, const GoodsRow *justAdded);
    // Shows the storage of each chosen line in a column "出货仓库".
    void setChosenStorageNames(QHash<int, QString> names);
    // Runs a confirmation dialog through the test hook.
    int runConfirmation(QDialog &dialog);
    AppContext &ctx() const { return m_ctx; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadTypes();
    void fillChosen();
    void runQuery(const BoundSql &sql);

    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    QuickAddGoods m_quickAdd;
    QLineEdit *m_key;
    QCheckBox *m_auto;
    QTreeWidget *m_types;
    DataGrid *m_goods;
    QTableWidget *m_chosenTable;
    QList<BillLine> m_chosen;
    std::optional<GoodsRow> m_singleGoods;
    std::function<void(QDialog *)> m_confirmHook;
    QHash<int, QString> m_storageNames;
    QString m_searchedKey;    // the key the goods list was read with
    bool m_singleMode = false;
};
