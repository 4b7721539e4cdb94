/*
 * Builds a report screen from a ReportDefinition: a toolbar of the declared commands, a panel of
 * filter inputs and a main grid, optionally with a lower detail grid and a chart beside them.
 * Searching reads the inputs into ReportFilterValues, checks required inputs, runs the
 * definition's statement either as a background query behind a cancellable progress dialog or
 * directly on the model, and keeps the values in m_searched. Detail loading, drill-down, printing
 * and export work from the current main-grid row and m_searched, not from what the filters show
 * now. Grid layouts are saved on destruction, and an outdated saved main layout is deleted before
 * the grid is set up.
 */
#include "ReportScreen.h"
#include "widgets/ChildWindows.h"
#include "widgets/GuardedSlot.h"
#include "widgets/RowToneDelegate.h"
#include "ReportFilterInputs.h"
#include "ListPrint.h"
#include "ReportChartView.h"
#include "app/AppContext.h"
#include "inventory/StockQueries.h"
#include "reports/NumberedRows.h"
#include "reports/ReportOutput.h"
#include "data/BackgroundQuery.h"
#include "widgets/DataGrid.h"
#include "widgets/ProgressDialog.h"
#include "widgets/ExportWizard.h"
#include "widgets/GridStyle.h"
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>


namespace {

bool isGoodsName(const QString &field)
{
    // The comparison ignores case, so "goodsname" from any spelling of the column also matches.
    return field.compare(QLatin1String("GoodsName"), Qt::CaseInsensitive) == 0;
}

} // namespace

ReportScreen::ReportScreen(AppContext &ctx, ReportDefinition definition, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_definition(std::move(definition))
{
    setObjectName(m_definition.formName);
    setWindowTitle(m_definition.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // Read once for the user; it decides hidden columns in both grids and what printing and export
    // leave out.
    m_hideGoodsName = StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (m_definition.hasPrint) {
        tools->addAction(QStringLiteral("打印(&P)"), this, GuardedSlot(this, [this] { print(); }))
            ->setObjectName(QStringLiteral("TB_Print"));
    }
    // Design needs a nonzero pair.typeId as well as the flag.
    if (m_definition.hasDesign && m_definition.pair.typeId != 0) {
        tools->addAction(QStringLiteral("报表设计(&R)"), this, GuardedSlot(this, &ReportScreen::designLayouts))
            ->setObjectName(QStringLiteral("TB_Design"));
    }
    if (m_definition.hasExport) {
        tools->addAction(QStringLiteral("导出(&E)"), this, GuardedSlot(this, &ReportScreen::exportRows))
            ->setObjectName(QStringLiteral("TB_Export"));
    }
    for (int i = 0; i < m_definition.drills.size(); ++i) {
        // The drill index is captured by value, and drillDown checks it against the list again.
        tools->addAction(m_definition.drills.at(i).caption, this, GuardedSlot(this, [this, i] { drillDown(i); }))
            ->setObjectName(m_definition.drills.at(i).name);
    }
    // 退出 must stay the last action, because withChart inserts the chart toggle in front of the
    // last one.
    tools->addAction(QStringLiteral("退出(&X)"), this, [this] { CloseChildWindow(this); })->setObjectName(QStringLiteral("TB_Exit"));

    // This runs before buildGrid, so an outdated MainCfg.Ini file is gone before the main grid is
    // given its layout file.
    dropOutdatedLayout();
    m_grid = buildGrid(m_definition.columns, m_definition.footerSums, m_definition.footerCaptionField,
                       QStringLiteral("MainCfg.Ini"));
    m_model = m_grid->model();
    if (!m_definition.rowToneField.isEmpty())
        m_grid->view()->setItemDelegate(new RowToneDelegate(m_definition.rowToneField, m_grid->view()));
    m_grid->setColumnBands(m_definition.columnBands);
    QList<std::pair<QString, QString>> groupTexts;
    for (const ReportGroupText &t : m_definition.groupTexts)
        groupTexts.append({t.field, t.text});
    m_grid->setGroupTexts(groupTexts);
    for (int i = 0; i < m_definition.drills.size(); ++i) {
        if (m_definition.drills.at(i).onDoubleClick)
            connect(m_grid, &DataGrid::rowActivated, this, GuardedSlot(this, [this, i] { drillDown(i); }));
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(buildFilters());
    // Only when a detail grid is declared do the split view, the lower grid and the row-change
    // reload exist; otherwise m_detail stays null.
    if (const auto &lower = m_definition.detailGrid) {
        m_detail = buildGrid(lower->columns, lower->footerSums, lower->footerCaptionField, QStringLiteral("DetailCfg.Ini"));
        m_detail->setObjectName(QStringLiteral("DetailGrid"));
        auto *splitter = new QSplitter(Qt::Vertical, this);
        splitter->setObjectName(QStringLiteral("ReportSplitter"));
        splitter->addWidget(m_grid);
        // Without a caption the lower grid goes straight into the splitter; with one it is wrapped
        // in a pane under a heading label.
        if (lower->caption.isEmpty()) {
            splitter->addWidget(m_detail);
        } else {
            auto *pane = new QWidget(splitter);
            auto *paneLayout = new QVBoxLayout(pane);
            paneLayout->setContentsMargins(0, 0, 0, 0);
            paneLayout->setSpacing(2);
            auto *heading = new QLabel(lower->caption, pane);
            heading->setObjectName(QStringLiteral("Lbl_DetailCaption"));
            paneLayout->addWidget(heading);
            paneLayout->addWidget(m_detail, 1);
            splitter->addWidget(pane);
        }
        splitter->setChildrenCollapsible(false);
        layout->addWidget(withChart(splitter, tools), 1);
        connect(m_grid, &DataGrid::currentRowChanged, this, GuardedSlot(this, &ReportScreen::reloadDetail));
    } else {
        layout->addWidget(withChart(m_grid, tools), 1);
    }
    // m_chart is already set by withChart at this point, so the size reflects both the chart and
    // the detail grid.
    resize(m_chart ? 1200 : 900, m_detail ? 680 : 560);
}

QWidget *ReportScreen::withChart(QWidget *grids, QToolBar *tools)
{
    // Without a chart, m_chart and m_chartToggle stay null; print checks m_chart before it touches
    // the toggle.
    if (!m_definition.chart)
        return grids;
    m_chart = new ReportChartView(*m_definition.chart, m_ctx.decimals, this);
    // At this point m_prompter is still the default value; setPrompter forwards later prompters to
    // the chart.
    m_chart->setPrompter(m_prompter);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("ChartSplitter"));
    splitter->addWidget(grids);
    splitter->addWidget(m_chart);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    const QString section = m_definition.formName;
    const QString key = QStringLiteral("ShowChart");
    m_chartToggle = new QAction(QStringLiteral("图表(&T)"), tools);
    m_chartToggle->setObjectName(QStringLiteral("TB_Chart"));
    m_chartToggle->setCheckable(true);
    // Whether the chart is shown is remembered per form in the ini file, stored as "1" or "0" and
    // defaulting to shown.
    m_chartToggle->setChecked(m_ctx.ini().ReadBool(section, key, true));
    m_chart->setVisible(m_chartToggle->isChecked());
    connect(m_chartToggle, &QAction::toggled, this, [this, section, key](bool shown) {
        m_chart->setVisible(shown);
        m_ctx.ini().WriteIni(section, key, shown ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // Before 退出, the last command.
    tools->insertAction(tools->actions().constLast(), m_chartToggle);
    return splitter;
}

void ReportScreen::setPrompter(Prompter prompter)
{
    m_prompter = std::move(prompter);
    if (m_chart)
        m_chart->setPrompter(m_prompter);
}

ReportScreen::~ReportScreen()
{
    // Both grids write their column layouts when the screen is destroyed; the lower one only if it
    // exists.
    m_grid->saveLayout();
    if (m_detail)
        m_detail->saveLayout();
}

DataGrid *ReportScreen::buildGrid(const QList<ReportGridColumn> &columns, const QStringList &sums,
                                  const QString &captionField, const QString &layoutSuffix)
{
    auto *grid = new DataGrid(this);
    auto *model = new QueryModel(m_ctx.database(), grid);
    QHash<QString, QString> captions;
    QStringList hidden;
    for (const ReportGridColumn &c : columns) {
        captions.insert(c.field, c.caption);
        if (c.format)
            model->setFieldFormat(c.field, *c.format);
        // A column is hidden when declared hidden, or when it is GoodsName and goods names are
        // hidden for this user.
        if (c.hidden || (m_hideGoodsName && isGoodsName(c.field)))
            hidden << c.field;
    }
    model->setCaptions(captions);
    model->setHiddenFields(hidden);
    grid->setModel(model);
    ApplyGridStyle(*grid, m_ctx.decimals);
    // The footer caption 合计： goes in the declared caption column, and each listed field gets a
    // footer sum.
    if (!captionField.isEmpty())
        grid->setFooterCaption(captionField, QStringLiteral("合计："));
    for (const QString &field : sums)
        grid->setFooterSum(field);
    // For the main grid this names the same file that dropOutdatedLayout checks: LayoutDir, then
    // formName, then MainCfg.Ini.
    grid->setLayoutFile(m_ctx.paths.LayoutDir, m_definition.formName, layoutSuffix);
    return grid;
}

void ReportScreen::clearResult()
{
    // Without a result the grid still shows the columns it will list under their captions.
    QStringList fields;
    for (const ReportGridColumn &c : m_definition.columns)
        fields << c.field;
    // The declared fields are listed as columns with no rows.
    m_model->showColumns(fields);
}

void ReportScreen::dropOutdatedLayout()
{
    if (m_definition.layoutRequiredField.isEmpty())
        return;
    QString dir = m_ctx.paths.LayoutDir;
    // A separator is added only to a non-empty directory, so an empty LayoutDir leaves a path
    // relative to the working directory.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    QFile file(dir + m_definition.formName + QStringLiteral("MainCfg.Ini"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // This is a plain text search over the whole file: a saved layout that never mentions the
    // required field is deleted. A missing or unreadable file is left as it is.
    const bool outdated = !QString::fromUtf8(file.readAll()).contains(m_definition.layoutRequiredField);
    file.close();
    if (outdated)
        file.remove();
}

bool ReportScreen::runApart(const BoundSql &sql)
{
    BackgroundQuery query(m_ctx.database().config(), sql.sql, sql.params);
    // Cancelling the dialog cancels the query.
    ProgressDialog progress(this, m_definition.progressTitle, m_definition.progressTip, -1, true);
    connect(&progress, &ProgressDialog::cancelled, &query, &BackgroundQuery::cancel);
    QEventLoop loop;
    connect(&query, &BackgroundQuery::finished, &loop, &QEventLoop::quit);
    query.start();
    progress.show();
    // The local loop keeps the UI working and returns only after finished is emitted, whether the
    // query completed, failed or was cancelled.
    loop.exec();
    progress.hide();
    // A cancelled query clears the grid to its bare columns; search also clears the detail grid
    // and keeps the earlier m_searched.
    if (query.wasCancelled()) {
        clearResult();
        return false;
    }
    if (query.error())
        throw *query.error();
    m_model->setRows(query.fields(), query.rows());
    return true;
}

QWidget *ReportScreen::buildFilters()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    // Six filters per row, each taking a label column and an input column. For example, filter 7
    // lands in row 1, columns 2 and 3. The run button sits in row 0, column 12, and column 13
    // takes the spare width.
    const int perRow = 6;
    int index = 0;
    for (const ReportFilter &filter : m_definition.filters) {
        QWidget *input = CreateFilterInput(filter, m_ctx, m_prompter, panel);
        // Only text filters search on Enter; other inputs that are line edits, such as the partner
        // picker, do not.
        if (auto *edit = qobject_cast<QLineEdit *>(input); edit && filter.kind == FilterKind::Text)
            connect(edit, &QLineEdit::returnPressed, this, GuardedSlot(this, &ReportScreen::search));
        // Inputs are keyed by filter name; a later filter with the same name replaces the earlier
        // entry here, though both stay in the panel.
        m_inputs.insert(filter.name, input);
        auto *label = new QLabel(filter.caption, panel);
        label->setBuddy(input);
        grid->addWidget(label, index / perRow, (index % perRow) * 2);
        grid->addWidget(input, index / perRow, (index % perRow) * 2 + 1);
        ++index;
    }
    auto *run = new QPushButton(m_definition.runCaption, panel);
    run->setObjectName(QStringLiteral("Btn_Search"));
    connect(run, &QPushButton::clicked, this, GuardedSlot(this, &ReportScreen::search));
    grid->addWidget(run, 0, perRow * 2);
    grid->setColumnStretch(perRow * 2 + 1, 1);
    return panel;
}

ReportFilterValues ReportScreen::filterValues() const
{
    ReportFilterValues values;
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
        values.values.insert(it.key(), FilterInputValue(it.value()));
    return values;
}

void ReportScreen::setFixedValues(const ReportFilterValues &values)
{
    for (auto it = values.values.cbegin(); it != values.values.cend(); ++it) {
        // Names with no input are skipped. Fixed inputs are disabled, so the values a drill-down
        // set cannot be changed.
        if (QWidget *input = m_inputs.value(it.key())) {
            SetFilterInputValue(input, it.value(), m_ctx);
            input->setEnabled(false);
        }
    }
}

bool ReportScreen::search()
{
    const ReportFilterValues values = filterValues();
    // A non-empty text names what is missing; it is shown as information and nothing runs.
    const QString missing = m_definition.missingInput(values);
    if (!missing.isEmpty()) {
        m_prompter.information(this, missing);
        return false;
    }
    try {
        const BoundSql sql = m_definition.statement(values, m_ctx.database(), m_ctx.session);
        // The background path is used only when the definition has a progress title and the
        // database configuration allows it.
        if (!m_definition.progressTitle.isEmpty() && BackgroundQuery::canRunApart(m_ctx.database().config())) {
            if (!runApart(sql)) {
                if (m_detail)
                    m_detail->model()->clear();
                return false;
            }
        } else {
            m_model->setQuery(sql.sql, sql.params);
        }
        // m_searched changes only after a successful query, so detail, drills and print always use
        // the values of the rows shown.
        m_searched = values;
        if (m_chart)
            m_chart->setPoints(m_definition.chartPoints(values, m_ctx.database(), m_ctx.session));
    } catch (const DbError &e) {
        // On failure the grid, chart and detail are all emptied, so nothing stale is left beside
        // the error.
        clearResult();
        if (m_chart)
            m_chart->setPoints({});
        if (m_detail)
            m_detail->model()->clear();
        m_prompter.error(this, e.message());
        return false;
    }
    if (m_detail) {
        // The lower grid shows the lines of the first row until another is selected.
        if (m_model->rowCount() > 0 && m_grid->currentRow() < 0)
            m_grid->view()->selectRow(0);
        // This runs even when the main grid is empty, and then the lower grid is cleared.
        reloadDetail();
    }
    return true;
}

ReportRow ReportScreen::selectedRow() const
{
    ReportRow row;
    const int current = m_grid->currentRow();
    // No current row, or one past the model's rows, gives an empty row, which callers take as no
    // selection.
    if (current < 0 || current >= m_model->rowCount())
        return row;
    for (const QString &field : m_model->fieldNames()) {
        // The model's row-number column is left out of the row.
        if (field != QueryModel::kRowNumberField)
            row.insert(field, m_model->value(current, field));
    }
    // The declared spelling as well, whatever case the database gives its columns.
    for (const ReportGridColumn &c : m_definition.columns)
        row.insert(c.field, m_model->value(current, c.field));
    return row;
}

void ReportScreen::reloadDetail()
{
    if (!m_detail)
        return;
    const ReportRow row = selectedRow();
    const QString keyField = m_definition.detailGrid->keyField;
    if (row.isEmpty()) {
        m_detail->model()->clear();
        return;
    }
    // The key value is read from the current row under the declared key field and passed with
    // m_searched to the detail statement.
    const BoundSql sql = m_definition.detailGrid->statement(m_model->value(m_grid->currentRow(), keyField), m_searched,
                                                            m_ctx.database(), m_ctx.session);
    m_detail->model()->setQuery(sql.sql, sql.params);
}

ReportScreen *ReportScreen::drillDown(int index)
{
    const ReportRow row = selectedRow();
    // Nothing opens without a selected row or with an index outside the drill list.
    if (row.isEmpty() || index < 0 || index >= m_definition.drills.size())
        return nullptr;
    const ReportDrill &drill = m_definition.drills.at(index);
    // The new screen is a child of this one, opened as an application-modal dialog, and it shares
    // the prompter.
    auto *screen = new ReportScreen(m_ctx, drill.target(), this);
    screen->setWindowFlag(Qt::Dialog);
    screen->setWindowModality(Qt::ApplicationModal);
    screen->setPrompter(m_prompter);
    // The values are set before show, so a target that searches on show uses the drilled values.
    screen->setFixedValues(drill.values(row, m_searched));
    screen->show();
    return screen;
}

ReportPreviewWindow *ReportScreen::print()
{
    // The period of the rows listed, not of dates changed since without 汇总.
    ListPrint job = reportListPrint(m_definition, m_searched, m_hideGoodsName);
    // The chart picture is added only while the chart is shown.
    if (m_chart && m_chartToggle->isChecked())
        job.finalPicture = m_chart->render(ReportChartView::pictureSize());
    return PrintQueryRows(this, m_ctx, *m_model, job, m_prompter);
}

void ReportScreen::designLayouts()
{
    QStringList fields;
    for (const ReportGridColumn &c : m_definition.columns)
        fields << c.field;
    DesignListLayouts(this, m_ctx, m_definition.pair, m_definition.builtinLayout(), fields, m_prompter);
}

void ReportScreen::exportRows()
{
    const QList<ExportColumn> columns = reportExportColumns(m_definition, m_hideGoodsName);
    QueryModel *model = m_model;
    // The source is opened only when ExportToExcel asks for rows; with no result it throws,
    // otherwise the model's rows are wrapped in NumberedRows with the field name RecId.
    ExportToExcel(this, columns, [model]() -> std::unique_ptr<RowSource> {
        if (!model->hasResult())
            throw DbError(QStringLiteral("没有可导出的数据"));
        return std::make_unique<NumberedRows>(model->openRows(), QStringLiteral("RecId"));
    }, m_ctx.decimals, m_definition.exportFileName);
}

void ReportScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show searches or clears; later shows leave the result alone.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_definition.searchOnShow) {
        search();
    } else {
        clearResult();
    }
    if (m_definition.focusEmptyDate) {
        for (const ReportFilter &filter : m_definition.filters) {
            QWidget *input = m_inputs.value(filter.name);
            // Focus goes to the first date filter, in declared order, whose value is not a valid
            // date.
            if (filter.kind == FilterKind::Date && !FilterInputValue(input).toDate().isValid()) {
                input->setFocus();
                break;
            }
        }
    }
}
