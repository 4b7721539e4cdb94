#pragma once
#include "documents/BillLine.h"
#include "reports/BoundSql.h"
#include <functional>
#include <QDialog>
#include <optional>

class AppContext;
class DataGrid;
class QLineEdit;

// The goods pop-up of a bill's goods cells: a "检索" box that searches active goods on every
// change (each word in name, code, spec, model or pinyin initials) over a goods list. Enter or a
// double click takes the current goods. It is a pop-up window: every key typed from the moment it
// opens reaches its box, however fast (the keys that opened it are followed by the rest).
class GoodsPopupDialog : public QDialog
{
    Q_OBJECT
public:
    // The list's statement for a typed text; by default the active goods.
    using Statement = std::function<BoundSql(const QString &text)>;
    // layoutForm: the bill window's name; the list keeps its layout in layoutForm + "DetailCfg.Ini".
    GoodsPopupDialog(AppContext &ctx, const QString &text, const QString &layoutForm, QWidget *parent = nullptr,
                     Statement statement = {});
    std::optional<GoodsRow> chosen() const { return m_chosen; }
    // The StorageID of the chosen row, for lists of stock per storage; 0 otherwise.
    int chosenStorage() const { return m_chosenStorage; }
    QLineEdit *searchBox() const { return m_search; }
    DataGrid *grid() const { return m_grid; }
    // Runs the search for the box's text now.
    void search();
    // Takes the goods of the current row and closes.
    void choose();

    // Called with the goods taken (and its storage for lists per storage) while the pop-up is still
    // open, so the bill moves on (to the quantity) before the next key is read.
    void setTakeHandler(std::function<void(const GoodsRow &goods, int storageId)> take) { m_take = std::move(take); }
    // Runs the pop-up until a goods is taken or it closes. It is not modal: the bill window is
    // not blocked, so keys typed while the pop-up opens still reach it (a pop-up takes them all).
    int exec() override;
    // Shows the pop-up just below the global rectangle of the cell it belongs to (above it when the
    // screen ends), like a drop-down.
    void placeBelow(const QRect &cell);

    // Opens the pop-up below cell over parent; take runs with the goods chosen.
    static void pick(AppContext &ctx, const QString &text, const QString &layoutForm, QWidget *parent, const QRect &cell,
                     const std::function<void(const GoodsRow &goods, int storageId)> &take);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
    QLineEdit *m_search;
    DataGrid *m_grid;
    std::optional<GoodsRow> m_chosen;
    Statement m_statement;
    int m_chosenStorage = 0;
    std::function<void(const GoodsRow &, int)> m_take;
};
