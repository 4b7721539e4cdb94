#include "ReportScreen.h"
#include "widgets/ChildWindows.h"
#include "widgets/GuardedSlot.h"
#include "OptionalDateEdit.h"
#include "ListPrint.h"
#include "app/AppContext.h"
#include "data/StorageAccess.h"
#include "inventory/StockQueries.h"
#include "reports/NumberedRows.h"
#include "reports/ReportOutput.h"
#include "widgets/DataGrid.h"
#include "widgets/ExportWizard.h"
#include "widgets/FillComboFromTable.h"
#include "widgets/GridStyle.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>


ReportScreen::ReportScreen(AppContext &ctx, ReportDefinition definition, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_definition(std::move(definition))
{
    setObjectName(m_definition.formName);
    setWindowTitle(m_definition.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    m_hideGoodsName = StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *printAction = tools->addAction(QStringLiteral("打印(&P)"), this, GuardedSlot(this, [this] { print(); }));
    printAction->setObjectName(QStringLiteral("TB_Print"));
    if (m_definition.pair.typeId != 0) {
        tools->addAction(QStringLiteral("报表设计(&R)"), this, GuardedSlot(this, &ReportScreen::designLayouts))
            ->setObjectName(QStringLiteral("TB_Design"));
    }
    QAction *exportAction = tools->addAction(QStringLiteral("导出(&E)"), this, GuardedSlot(this, &ReportScreen::exportRows));
    exportAction->setObjectName(QStringLiteral("TB_Export"));
    tools->addAction(QStringLiteral("退出(&X)"), this, [this] { CloseChildWindow(this); })->setObjectName(QStringLiteral("TB_Exit"));

    m_grid = new DataGrid(this);
    m_model = new QueryModel(ctx.database(), m_grid);
    QHash<QString, QString> captions;
    QStringList hidden;
    for (const ReportGridColumn &c : m_definition.columns) {
        captions.insert(c.field, c.caption);
        if (c.format)
            m_model->setFieldFormat(c.field, *c.format);
        if (c.hidden || (m_hideGoodsName && c.field.compare(QLatin1String("GoodsName"), Qt::CaseInsensitive) == 0))
            hidden << c.field;
    }
    m_model->setCaptions(captions);
    m_model->setHiddenFields(hidden);
    m_grid->setModel(m_model);
    ApplyGridStyle(*m_grid, ctx.decimals);
    if (!m_definition.footerCaptionField.isEmpty())
        m_grid->setFooterCaption(m_definition.footerCaptionField, QStringLiteral("合计："));
    for (const QString &field : m_definition.footerSums)
        m_grid->setFooterSum(field);
    m_grid->setLayoutFile(ctx.paths.LayoutDir, m_definition.formName);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(buildFilters());
    layout->addWidget(m_grid, 1);
    resize(900, 560);
}

ReportScreen::~ReportScreen()
{
    m_grid->saveLayout();
}

QWidget *ReportScreen::buildFilters()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    const int perRow = 6;
    int index = 0;
    for (const ReportFilter &filter : m_definition.filters) {
        QWidget *input = nullptr;
        switch (filter.kind) {
        case FilterKind::Date:
            input = new OptionalDateEdit(filter.dateDefault, panel);
            break;
        case FilterKind::Text: {
            auto *edit = new QLineEdit(panel);
            connect(edit, &QLineEdit::returnPressed, this, GuardedSlot(this, &ReportScreen::search));
            input = edit;
            break;
        }
        case FilterKind::Storage: {
            auto *combo = new QComboBox(panel);
            QVariantList allowed;
            for (int id : StorageAccess(m_ctx.database()).allowedStorageIds(m_ctx.session))
                allowed << id;
            FillComboFromTable(combo, m_ctx.database(), QStringLiteral("StorageInfo"), QStringLiteral("StorageName"),
                               QStringLiteral("StorageID"), {{QStringLiteral("StorageID"), allowed}});
            input = combo;
            break;
        }
        }
        input->setObjectName(filter.name);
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
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it) {
        if (auto *date = qobject_cast<OptionalDateEdit *>(it.value()))
            values.values.insert(it.key(), date->value());
        else if (auto *edit = qobject_cast<QLineEdit *>(it.value()))
            values.values.insert(it.key(), edit->text());
        else if (auto *combo = qobject_cast<QComboBox *>(it.value()))
            values.values.insert(it.key(), qMax(0, combo->currentData().toInt()));
    }
    return values;
}

bool ReportScreen::search()
{
    const ReportFilterValues values = filterValues();
    const QString missing = m_definition.missingInput(values);
    if (!missing.isEmpty()) {
        m_prompter.information(this, missing);
        return false;
    }
    try {
        const BoundSql sql = m_definition.statement(values, m_ctx.database(), m_ctx.session);
        m_model->setQuery(sql.sql, sql.params);
        m_searched = values;
    } catch (const DbError &e) {
        m_model->clear();
        m_prompter.error(this, e.message());
        return false;
    }
    return true;
}

ReportPreviewWindow *ReportScreen::print()
{
    // The period of the rows listed, not of dates changed since without 汇总.
    const ListPrint job = reportListPrint(m_definition, m_searched, m_hideGoodsName);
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
    ExportToExcel(this, columns, [model]() -> std::unique_ptr<RowSource> {
        if (model->selectSql().isEmpty())
            throw DbError(QStringLiteral("没有可导出的数据"));
        return std::make_unique<NumberedRows>(model->openRows(), QStringLiteral("RecId"));
    }, m_ctx.decimals, m_definition.exportFileName);
}

void ReportScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        search();
    }
}
