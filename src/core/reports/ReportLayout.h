#pragma once
#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <stdexcept>

// A banded print layout. Positions and sizes are in millimetres, relative to the band's top-left
// corner inside the page margins; font sizes are in points.

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

enum class ItemKind {
    Label,          // fixed text (a named label's text can be replaced when printing)
    Field,          // a value of the current row, or of the report's parameters
    Line,           // from the top-left to the bottom-right corner of its rectangle
    Box,            // a rectangle
    Picture,        // a stored image, or an image held by a field
    PageNumber,     // text with %1 = this page, %2 = the page count
    PrintTime,      // text with %1 = the print time
    MoneyChinese,   // a field's value (or its sum) in Chinese capital money text
};

enum class Aggregate { None, Sum, Count };

// Sides of an item's frame.
enum BorderSide { BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8, BorderAll = 15 };

struct ReportItem
{
    ItemKind kind = ItemKind::Label;
    QString name;                 // labels the program fills in (e.g. "ppLblSubTitle")
    QRectF rect;                  // mm
    QString text;
    QString field;
    Aggregate aggregate = Aggregate::None;
    int decimals = -1;            // a fixed number of decimals; -1: by field name, else as stored
    QString fontFamily;           // empty: the report's font
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    int alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    int borders = 0;              // BorderSide bits
    double lineWidth = 0.2;       // mm
    QByteArray picture;           // PNG/JPEG bytes of a stored picture

    bool operator==(const ReportItem &) const = default;
};

struct ReportBand
{
    BandKind kind = BandKind::Detail;
    double height = 6;            // mm
    QString groupField;           // group header/footer: a new group starts where it changes
    QList<ReportItem> items;

    bool operator==(const ReportBand &) const = default;
};

// The program's font for printed Chinese (fonts-noto-cjk).
inline const QString kReportFont = QStringLiteral("Noto Sans CJK SC");

struct ReportLayout
{
    static constexpr int kVersion = 1;

    QString title;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};    // mm
    QString fontFamily = kReportFont;
    QList<ReportBand> bands;

    bool operator==(const ReportLayout &) const = default;

    QPageLayout pageLayout() const
    {
        return QPageLayout(QPageSize(pageSize), orientation, margins, QPageLayout::Millimeter);
    }
    // The printable width and height inside the margins, in mm.
    QSizeF contentSize() const { return pageLayout().paintRect(QPageLayout::Millimeter).size(); }
    const ReportBand *band(BandKind kind) const
    {
        for (const ReportBand &b : bands) {
            if (b.kind == kind)
                return &b;
        }
        return nullptr;
    }
};

// A stored layout that cannot be used; the message names the layout and says why.
class ReportLayoutError : public std::runtime_error
{
public:
    explicit ReportLayoutError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

// The layout document kept in ReportList.ReportContent: JSON with a format tag and a version.
// Reading only builds the data above; nothing in a document is run.
namespace ReportLayoutJson {
QByteArray write(const ReportLayout &layout);
// Throws ReportLayoutError naming layoutName for damaged, newer or foreign documents.
ReportLayout read(const QByteArray &document, const QString &layoutName);
}
