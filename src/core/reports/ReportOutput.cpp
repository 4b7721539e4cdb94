#include "ReportOutput.h"
#include "CsvExport.h"
#include "NumberedRows.h"
#include "XlsxExport.h"
#include "access/Session.h"
#include "data/DbError.h"
#include "data/DecimalSettingsStore.h"
#include "data/QueryModel.h"
#include "inventory/StockQueries.h"
#include "reference/CompanyInfo.h"

namespace {

bool isGoodsName(const QString &field)
{
    return field.compare(QLatin1String("GoodsName"), Qt::CaseInsensitive) == 0;
}

// The rows, then one more: the footer with its caption and the totals.
class FooterRows : public RowSource
{
public:
    FooterRows(std::unique_ptr<RowSource> rows, QHash<QString, QVariant> footer)
        : m_rows(std::move(rows)), m_footer(std::move(footer)) {}
    QStringList fieldNames() const override { return m_rows->fieldNames(); }
    qint64 rowCountHint() const override
    {
        const qint64 count = m_rows->rowCountHint();
        return count < 0 ? count : count + 1;
    }
    bool next() override
    {
        if (m_inFooter)
            return false;
        if (m_rows->next())
            return true;
        m_inFooter = true;
        return true;
    }
    QVariant value(int field) const override
    {
        if (!m_inFooter)
            return m_rows->value(field);
        return m_footer.value(fieldNames().value(field).toLower());
    }
private:
    std::unique_ptr<RowSource> m_rows;
    QHash<QString, QVariant> m_footer;    // lower-case field -> value
    bool m_inFooter = false;
};

QHash<QString, QVariant> footerValues(const ReportDefinition &definition, const QList<ExportColumn> &columns,
                                      const QueryModel &model)
{
    QHash<QString, QVariant> footer;
    const QVariantList sums = model.sums(definition.footerSums);
    for (int i = 0; i < definition.footerSums.size(); ++i)
        footer.insert(definition.footerSums.at(i).toLower(), sums.value(i));
    // The caption stands where the grid shows it, else in the first column.
    QString captionField = columns.isEmpty() ? QString() : columns.first().field;
    for (const ExportColumn &column : columns) {
        if (!definition.footerCaptionField.isEmpty() &&
            column.field.compare(definition.footerCaptionField, Qt::CaseInsensitive) == 0)
            captionField = column.field;
    }
    if (!footer.contains(captionField.toLower()))
        footer.insert(captionField.toLower(), QStringLiteral("合计："));
    return footer;
}

} // namespace

ListPrint reportListPrint(const ReportDefinition &definition, const ReportFilterValues &searched, bool hideGoodsName)
{
    ListPrint job;
    job.pair = definition.pair;
    job.builtin = definition.builtinLayout();
    job.hideGoodsName = hideGoodsName;
    if (definition.subtitle)
        job.labelTexts.insert(kSubTitleLabel, definition.subtitle(searched));
    return job;
}

QList<ExportColumn> reportExportColumns(const ReportDefinition &definition, bool hideGoodsName)
{
    QList<ExportColumn> columns;
    for (const ExportColumn &c : definition.exportList()) {
        if (!(hideGoodsName && isGoodsName(c.field)))
            columns << c;
    }
    return columns;
}

ReportFileResult writeReportFile(Database &db, const Session &session, const ReportDefinition &definition,
                                 const ReportFilterValues &values, ReportFileFormat format, const QString &path)
{
    const QString missing = definition.missingInput(values);
    if (!missing.isEmpty())
        throw DbError(missing);
    const bool hideGoodsName = StockQueries::goodsNameHidden(db, session.UserID);
    const DecimalSettings decimals = DecimalSettingsStore(db).load();
    const BoundSql sql = definition.statement(values, db, session);
    QueryModel model(db);
    model.setQuery(sql.sql, sql.params);

    ReportFileResult result;
    result.rows = model.totalRowCount();
    if (format == ReportFileFormat::Pdf) {
        const ListPrint job = reportListPrint(definition, values, hideGoodsName);
        Session company = session;
        const QString corpName = CompanyInfo(db, company).load().shortName;
        NumberedRows rows(model.openRows(), kReportRowNumber);
        const std::optional<ReportDocument> document =
            ReportDocument::build(listPrintLayout(db, job), rows, listPrintOptions(job, decimals, corpName));
        if (!document || !document->writePdf(path))
            throw DbError(QStringLiteral("打印未完成"));
        result.pages = document->pageCount();
        return result;
    }
    const QList<ExportColumn> columns = reportExportColumns(definition, hideGoodsName);
    FooterRows rows(std::make_unique<NumberedRows>(model.openRows(), QStringLiteral("RecId")),
                    footerValues(definition, columns, model));
    ExportOptions options;
    options.decimals = decimals;
    if (format == ReportFileFormat::Csv)
        CsvExport::write(path, columns, rows, options);
    else
        XlsxExport::write(path, columns, rows, options);
    return result;
}
