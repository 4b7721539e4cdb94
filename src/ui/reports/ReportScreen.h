#pragma once
#include "reports/ReportDefinition.h"
#include "widgets/Prompter.h"
#include <QHash>
#include <QWidget>

class AppContext;
class DataGrid;
class QueryModel;
class ReportPreviewWindow;

// The one report screen: a tool bar (打印, 导出, 退出), the declared filters with the run
// button, and a read-only grid with footers over the declared statement.
class ReportScreen : public QWidget
{
    Q_OBJECT
public:
    ReportScreen(AppContext &ctx, ReportDefinition definition, QWidget *parent = nullptr);
    ~ReportScreen() override;
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const Prompter &prompter() const { return m_prompter; }

    const ReportDefinition &definition() const { return m_definition; }
    DataGrid *grid() const { return m_grid; }
    ReportFilterValues filterValues() const;
    // Runs the search; false when an input was missing or the database failed (shown).
    bool search();
    // Prints through the pair's default layout, or the built-in one, into the preview.
    ReportPreviewWindow *print();
    void exportRows();
    // 报表设计: the pair's stored layouts and the designer.
    void designLayouts();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildFilters();
    bool goodsNameHidden() const { return m_hideGoodsName; }

    AppContext &m_ctx;
    ReportDefinition m_definition;
    Prompter m_prompter = Prompter::messageBoxes();
    QHash<QString, QWidget *> m_inputs;
    DataGrid *m_grid;
    QueryModel *m_model;
    bool m_hideGoodsName = false;
    bool m_shownOnce = false;
    ReportFilterValues m_searched;    // the values the listed rows were read with
};
