#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class DataGrid;
class QPainter;
class QPagedPaintDevice;
class QWidget;

// A simple printed list: a title, optional lines under it, the columns with their captions and
// the rows as they are shown (texts already formatted), an optional total row, optional lines
// at the end, and page numbers. Numbers (cells that read as numbers) are right-aligned.
struct PrintTable
{
    QString title;
    QStringList headerLines;
    QStringList captions;
    QList<QStringList> rows;
    QStringList totalRow;         // empty: none
    QStringList footerLines;
    bool landscape = false;
};

// The rows of a grid's whole query, fields as the grid shows them; "序号" (empty field) is the
// row number.
QList<QStringList> gridRows(DataGrid &grid, const QStringList &fields);

// Paints the table onto the device page after page (A4); returns the number of pages.
int paintTable(QPagedPaintDevice &device, const PrintTable &table);
// Shows the print preview of the table (A4, the table's orientation).
void previewTable(QWidget *parent, const PrintTable &table);
