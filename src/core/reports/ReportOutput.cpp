/*
 * Turns a report definition and its filter values into a file. PDF goes through the print layout:
 * the pair's default layout or the built-in one. CSV and xlsx go through the export column list.
 * FooterRows wraps the streamed, numbered rows for exports. It adds up the summed fields while the
 * rows pass and then yields one extra row holding those totals and the caption. Goods names are
 * dropped from the export columns when the user may not see them.
 */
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
    // The comparison ignores case, so "goodsname" is hidden as well.
    return field.compare(QLatin1String("GoodsName"), Qt::CaseInsensitive) == 0;
}

// The rows, then one more: the footer with its caption and the totals of the summed fields,
// added up while the rows pass.
class FooterRows : public RowSource
{
public:
    // Summed fields the row source does not have (fieldIndex < 0) are ignored.
    FooterRows(std::unique_ptr<RowSource> rows, const QStringList &sumFields, const QString &captionField)
        : m_rows(std::move(rows)), m_captionField(m_rows->fieldIndex(captionField))
    {
        for (const QString &field : sumFields) {
            const int at = m_rows->fieldIndex(field);
            if (at >= 0)
                m_sums.insert(at, QVariant());
        }
    }
    QStringList fieldNames() const override { return m_rows->fieldNames(); }
    qint64 rowCountHint() const override
    {
        const qint64 count = m_rows->rowCountHint();
        // A negative hint means the count is unknown and is passed through unchanged. Otherwise
        // one row is added for the footer.
        return count < 0 ? count : count + 1;
    }
    bool next() override
    {
        if (m_inFooter)
            return false;
        // When the source runs out, next returns true one more time, positioned on the footer.
        // After that it returns false.
        if (!m_rows->next()) {
            m_inFooter = true;
            return true;
        }
        ++m_count;
        for (auto it = m_sums.begin(); it != m_sums.end(); ++it) {
            const QVariant value = m_rows->value(it.key());
            // A null cell does not count. The first non-null value turns the empty total into a
            // number, so 2, null and 3.5 give 5.5, and an all-null column stays empty.
            if (!value.isNull())
                it.value() = it.value().toDouble() + value.toDouble();
        }
        return true;
    }
    QVariant value(int field) const override
    {
        if (!m_inFooter)
            return m_rows->value(field);
        if (m_sums.contains(field))
            return m_sums.value(field);
        // In the footer, only summed fields and the caption field have values, and every other
        // cell is empty.
        return field == m_captionField ? QVariant(QStringLiteral("合计：")) : QVariant();
    }
    // Counts data rows only. The footer is not included.
    qint64 count() const { return m_count; }
private:
    std::unique_ptr<RowSource> m_rows;
    int m_captionField;
    QHash<int, QVariant> m_sums;    // field -> total; empty, as SQL's SUM, while no row has a value
    qint64 m_count = 0;
    bool m_inFooter = false;
};

// Where the footer's caption stands: under the field the grid shows it, else in the first column.
QString footerCaptionField(const ReportDefinition &definition, const QList<ExportColumn> &columns)
{
    for (const ExportColumn &column : columns) {
        // The match ignores case but returns the column's own spelling. With no columns the
        // caption field is empty.
        if (!definition.footerCaptionField.isEmpty() &&
            column.field.compare(definition.footerCaptionField, Qt::CaseInsensitive) == 0)
            return column.field;
    }
    return columns.isEmpty() ? QString() : columns.first().field;
}

} // namespace

ListPrint reportListPrint(const ReportDefinition &definition, const ReportFilterValues &searched, bool hideGoodsName)
{
    ListPrint job;
    job.pair = definition.pair;
    job.builtin = definition.builtinLayout();
    job.hideGoodsName = hideGoodsName;
    // The subtitle is added only when the definition supplies a function that builds it from the
    // searched values.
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
    // The missing-input check runs before any query, and its message becomes the DbError.
    const QString missing = definition.missingInput(values);
    if (!missing.isEmpty())
        throw DbError(missing);
    const bool hideGoodsName = StockQueries::goodsNameHidden(db, session.UserID);
    const DecimalSettings decimals = DecimalSettingsStore(db).load();
    const BoundSql sql = definition.statement(values, db, session);

    ReportFileResult result;
    if (format == ReportFileFormat::Pdf) {
        const ListPrint job = reportListPrint(definition, values, hideGoodsName);
        // CompanyInfo gets a local copy of the session rather than the const one passed in.
        Session company = session;
        const QString corpName = CompanyInfo(db, company).load().shortName;
        // The PDF numbers its rows with kReportRowNumber and has no FooterRows, unlike the
        // exports, which number rows as RecId.
        NumberedRows rows(QueryModel::streamRows(db, sql.sql, sql.params), kReportRowNumber);
        const std::optional<ReportDocument> document =
            ReportDocument::build(listPrintLayout(db, job), rows, listPrintOptions(job, decimals, corpName));
        // The error is raised when building the document fails or when writing the PDF fails.
        if (!document || !document->writePdf(path))
            throw DbError(QStringLiteral("打印未完成"));
        result.rows = document->rowCount();
        result.pages = document->pageCount();
        return result;
    }
    const QList<ExportColumn> columns = reportExportColumns(definition, hideGoodsName);
    FooterRows rows(std::make_unique<NumberedRows>(QueryModel::streamRows(db, sql.sql, sql.params), QStringLiteral("RecId")),
                    definition.footerSums, footerCaptionField(definition, columns));
    ExportOptions options;
    options.decimals = decimals;
    if (format == ReportFileFormat::Csv)
        CsvExport::write(path, columns, rows, options);
    else
        XlsxExport::write(path, columns, rows, options);
    // The reported row count excludes the footer line.
    result.rows = rows.count();
    return result;
}
