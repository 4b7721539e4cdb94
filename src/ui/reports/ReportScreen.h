#pragma once
#include "reports/ReportDefinition.h"
#include "widgets/Prompter.h"
#include <QHash>
#include <QWidget>

class AppContext;
class DataGrid;
class QAction;
class QToolBar;
class QueryModel;
class ReportChartView;
class ReportPreviewWindow;

// The one report screen: a tool bar (打印, 报表设计, 导出, the declared drill-downs, 退出, as the
// definition has them), the declared filters with the run button, and a read-only grid with
// footers over the declared statement; with a detail grid declared, a second grid below a
// splitter follows the selected row; with a chart declared, the chart stands beside the grids,
// follows every search and can be hidden (remembered per screen).
class ReportScreen : public QWidget
{
    Q_OBJECT
public:
    ReportScreen(AppContext &ctx, ReportDefinition definition, QWidget *parent = nullptr);
    ~ReportScreen() override;
    void setPrompter(Prompter prompter);
    const Prompter &prompter() const { return m_prompter; }

    const ReportDefinition &definition() const { return m_definition; }
    DataGrid *grid() const { return m_grid; }
    DataGrid *detailGrid() const { return m_detail; }
    // The declared chart (nothing without one) and its tool-bar toggle.
    ReportChartView *chart() const { return m_chart; }
    QAction *chartToggle() const { return m_chartToggle; }
    ReportFilterValues filterValues() const;
    // Shows the values and fixes their filters (a drill-down's report).
    void setFixedValues(const ReportFilterValues &values);
    // Runs the search; false when an input was missing or the database failed (shown).
    bool search();
    // Prints through the pair's default layout, or the built-in one, into the preview.
    ReportPreviewWindow *print();
    void exportRows();
    // 报表设计: the pair's stored layouts and the designer.
    void designLayouts();
    // The selected row's values by the declared fields; empty when no row is selected.
    ReportRow selectedRow() const;
    // Opens the drill-down's report, modal, for the selected row; nothing when no row is selected.
    ReportScreen *drillDown(int index);
    // Reloads the detail grid with the selected row's key (emptied when none).
    void reloadDetail();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildFilters();
    void dropOutdatedLayout();
    void clearResult();
    // Runs the statement behind the progress window; false when 取消 stopped it. Throws DbError.
    bool runApart(const BoundSql &sql);
    QWidget *withChart(QWidget *grids, QToolBar *tools);
    DataGrid *buildGrid(const QList<ReportGridColumn> &columns, const QStringList &sums, const QString &captionField,
                        const QString &layoutSuffix);

    AppContext &m_ctx;
    ReportDefinition m_definition;
    Prompter m_prompter = Prompter::messageBoxes();
    QHash<QString, QWidget *> m_inputs;
    DataGrid *m_grid;
    QueryModel *m_model;
    DataGrid *m_detail = nullptr;
    ReportChartView *m_chart = nullptr;
    QAction *m_chartToggle = nullptr;
    bool m_hideGoodsName = false;
    bool m_shownOnce = false;
    ReportFilterValues m_searched;    // the values the listed rows were read with
};
