#pragma once
#include "ColumnLayout.h"
#include "data/QueryModel.h"
#include "reports/BuiltinLayouts.h"
#include "reports/TableExport.h"
#include <QPointer>
#include <QWidget>

class DataGridFooter;
class GridColumnBands;
class GridFindBar;
class GroupModel;
class QAction;
class QLabel;
class QStackedWidget;
class QTableView;
class QTreeView;

// The one grid of every list: a read-only table over a QueryModel with the computed "序号"
// column, a footer of sums/counts/captions, sorting by a header click (re-queried by the
// database), grouping by one column, whole-row selection, copying to the clipboard and a
// column layout kept in a file by column name. From the keyboard: F4 sorts by the current column
// (again: the other way), Ctrl+F opens a find bar, Ctrl+G finds the next row.
//
//   auto *grid = new DataGrid(this);
//   auto *model = new QueryModel(ctx.database(), grid);
//   model->setCaptions({{"GoodsName", "商品名称"}, {"Amount", "数量"}});
//   model->setHiddenFields({"GoodsID"});
//   grid->setModel(model);
//   ApplyGridStyle(*grid, ctx.decimals);
//   grid->setFooterCaption("GoodsName", "合计：");
//   grid->setFooterSum("Amount");
//   grid->setLayoutFile(ctx.paths.LayoutDir, objectName());   // "…MainCfg.Ini"
//   model->setQuery(sql, params);
//   connect(exportButton, &QAbstractButton::clicked, grid, [grid] { grid->exportToExcel("销售日报"); });
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // The grid takes a model without a parent as its child.
    void setModel(QueryModel *model);
    QueryModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    QTreeView *groupView() const { return m_groupView; }
    QLabel *groupPanel() const { return m_groupPanel; }

    // Display and footer formats of numeric columns (by field name, see GridFieldFormat).
    void setDecimals(const DecimalSettings &decimals);

    // Footer row, by field name. Sums and counts cover the whole result, fetched or not.
    // Captions over runs of columns, in a row above the column headers.
    void setColumnBands(const QList<ColumnBand> &bands);
    GridColumnBands *columnBands() const { return m_bands; }

    void setFooterSum(const QString &field);
    void setFooterCount(const QString &field);
    void setFooterCaption(const QString &field, const QString &text);
    void clearFooter();
    QStringList footerSumFields() const { return m_footerSums; }
    // The footer's text under a column, as shown.
    QString footerText(const QString &field) const;
    // Recomputes the footer (done after every query run).
    void refreshFooter();

    // Sorting by the current column (F4): ascending, or the other way when the grid is already
    // sorted by it.
    void sortByCurrentColumn();
    GridFindBar *findBar() const { return m_find; }

    // Grouping by one column (empty field: the plain table). Throws DbError.
    void setGroupField(const QString &field);
    QString groupField() const;
    // The texts of the group rows (see GroupModel::setSummaryTexts).
    void setGroupTexts(QList<std::pair<QString, QString>> texts);
    GroupModel *groupModel() const { return m_groupModel; }

    // Column layout file: layoutDir + formName + suffix. Setting it restores the layout now (or
    // at the first query); the layout is saved when the owning window closes or the grid goes.
    void setLayoutFile(const QString &layoutDir, const QString &formName,
                       const QString &suffix = QStringLiteral("MainCfg.Ini"));
    QString layoutFilePath() const { return m_layoutPath; }
    void saveLayout();
    void restoreLayout();
    ColumnLayout currentLayout() const;

    // Field names of the columns shown, in display order (hidden ones left out).
    QStringList visibleFields() const;
    // Selected rows of the table, ascending; the current row (or -1).
    QList<int> selectedRows() const;
    int currentRow() const;
    QVariant currentValue(const QString &field) const;
    // Selected rows as tab-separated text with the captions as first line; copyToClipboard
    // puts it on the clipboard.
    QString selectedRowsText() const;
    void copyToClipboard() const;

    // Export: the screen's export list when set, else the columns shown (without "序号") with
    // their captions and the formats set on the model. exportToExcel opens the export wizard over
    // all rows of the query.
    void setExportColumns(const QList<ExportColumn> &columns) { m_exportColumns = columns; }
    QList<ExportColumn> exportColumns() const;
    void exportToExcel(const QString &defaultFileName, const QString &title = {});

signals:
    // Double click or Enter on a row.
    void rowActivated(int row);
    void currentRowChanged(int row);
    // A query, sort or group read failed; the message is for a message box.
    void failed(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onHeaderClicked(int logical);
    void onAboutToReset();
    void onReset();
    void fitNewColumns();
    void fitColumns();
    void showHeaderMenu(const QPoint &pos);
    void updateSortIndicator();
    void syncGroupViewColumns();
    void report(const QString &message);
    int columnOf(const QString &field) const;

    QPointer<QueryModel> m_model;
    QTableView *m_view = nullptr;
    QTreeView *m_groupView = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_groupPanel = nullptr;
    DataGridFooter *m_footer = nullptr;
    GridColumnBands *m_bands = nullptr;
    GridFindBar *m_find = nullptr;
    QAction *m_sortAction = nullptr;
    QAction *m_findAction = nullptr;
    QAction *m_findNextAction = nullptr;
    GroupModel *m_groupModel = nullptr;

    QStringList m_footerSums;
    QStringList m_footerCounts;
    QHash<QString, QString> m_footerCaptions;    // lower-case field -> text

    QList<ExportColumn> m_exportColumns;
    QString m_layoutPath;
    ColumnLayout m_layout;          // the layout kept across resets and written to the file
    bool m_layoutApplied = false;
    QSet<QString> m_modelHidden;    // lower-case fields the model hides, as last applied
    QSet<int> m_fitted;             // columns the grid sizes to their contents (the user has not)
    bool m_sizingColumns = false;   // the grid sizes columns itself (not the user)
    bool m_restoring = false;
};
