#pragma once
#include "documents/BillLine.h"
#include <QDialog>
#include <optional>

class AppContext;
class DataGrid;
class QLineEdit;

// The goods pop-up of a bill's goods cells: a "检索" box that searches active goods on every
// change (each word in name, code, spec, model or pinyin initials) over a goods list. Enter or a
// double click takes the current goods.
class GoodsPopupDialog : public QDialog
{
    Q_OBJECT
public:
    // layoutForm: the bill window's name; the list keeps its layout in layoutForm + "DetailCfg.Ini".
    GoodsPopupDialog(AppContext &ctx, const QString &text, const QString &layoutForm, QWidget *parent = nullptr);
    std::optional<GoodsRow> chosen() const { return m_chosen; }
    QLineEdit *searchBox() const { return m_search; }
    DataGrid *grid() const { return m_grid; }
    // Runs the search for the box's text now.
    void search();
    // Takes the goods of the current row and closes.
    void choose();

    // Opens the pop-up over parent; the goods chosen, or nullopt.
    static std::optional<GoodsRow> pick(AppContext &ctx, const QString &text, const QString &layoutForm, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
    QLineEdit *m_search;
    DataGrid *m_grid;
    std::optional<GoodsRow> m_chosen;
};
