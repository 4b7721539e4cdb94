#pragma once
#include "ReportLayout.h"
#include "app/AppContext.h"
#include "data/RowSource.h"
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QVariant>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPainter;

// What a run of a layout needs besides its rows.
struct ReportRunOptions
{
    DecimalSettings decimals;               // numbers formatted by field name use these
    QSet<QString> hiddenFields;             // lower-case; their values print empty (goods-name restriction)
    QHash<QString, QVariant> params;        // lower-case name -> value of fields not in the rows
    QHash<QString, QString> labelTexts;     // label name -> text replacing the layout's
    QDateTime printTime = QDateTime::currentDateTime();
    QImage finalPicture;                    // not null: printed on a page of its own after the rows (a chart)
};

// Told while pages are laid out or painted: (done, total); returning false stops the work.
using ReportProgress = std::function<bool(qint64 done, qint64 total)>;

// A layout run over its rows and cut into pages. The rows are read once; every page can then be
// painted any number of times (preview, printer, PDF) in any order.
class ReportDocument
{
public:
    // Reads all rows. Returns nothing when progress said stop. Throws DbError from the rows.
    static std::optional<ReportDocument> build(const ReportLayout &layout, RowSource &rows,
                                               const ReportRunOptions &options, const ReportProgress &progress = {});

    const ReportLayout &layout() const { return m_layout; }
    int pageCount() const { return int(m_pages.size()); }
    qint64 rowCount() const { return m_rows.size(); }
    const ReportRunOptions &options() const { return m_options; }
    // A row's value of a field as read; empty when the rows have no such field.
    QVariant rowValue(qint64 row, const QString &field) const
    {
        const int column = m_fieldIndex.value(field.toLower(), -1);
        return column < 0 ? QVariant() : m_rows.at(row).at(column);
    }
    // The page size in mm.
    QSizeF pageSizeMm() const;

    // Paints one page; the painter's device decides the resolution. origin is where the
    // content area (inside the margins) starts, in device pixels.
    void paintPage(QPainter &painter, int page, QPointF origin) const;
    // A whole page as an image of dpi dots per inch (preview, reference pictures).
    QImage pageImage(int page, double dpi) const;
    // Paints pages [from, to] (0-based, to = -1: last) onto a printer or PDF writer with the
    // layout's page set-up. Returns false when progress said stop.
    bool print(QPagedPaintDevice &device, int from = 0, int to = -1, const ReportProgress &progress = {}) const;
    // Writes the whole document as a PDF file, which appears only when complete. Throws DbError.
    bool writePdf(const QString &path, const ReportProgress &progress = {}) const;
    // Whether the PDF file at path was written to its end.
    static bool isWholePdf(const QString &path);

    // The text a field shows: money/price/quantity decimals chosen by its name, else the item's
    // decimals, else the value as stored.
    // A page-number item's text: %1 = page (1-based), %2 = page count; empty: "第%1页 共%2页".
    static QString pageNumberText(const QString &pattern, int page, int pageCount);

    static QString formatValue(const QString &field, const QVariant &value, int itemDecimals,
                               const DecimalSettings &decimals);

private:
    struct Placed
    {
        int band = 0;       // index in m_layout.bands
        double y = 0;       // mm from the content top
        int row = -1;       // index in m_rows, -1: none
        int sums = -1;      // index in m_sums, -1: none
    };
    struct Sums
    {
        QHash<QString, double> values;    // lower-case field -> sum
        qint64 count = 0;
    };
    ReportDocument() = default;
    QVariant fieldValue(const ReportItem &item, const Placed &placed) const;
    QString itemText(const ReportItem &item, const Placed &placed, int page) const;
    void paintItem(QPainter &painter, const ReportItem &item, const Placed &placed, int page, QPointF bandOrigin,
                   double pxPerMm) const;

    ReportLayout m_layout;
    ReportRunOptions m_options;
    QHash<QString, int> m_fieldIndex;    // lower-case field -> column in m_rows
    QList<QVariantList> m_rows;
    QList<Sums> m_sums;
    QList<QList<Placed>> m_pages;
};
