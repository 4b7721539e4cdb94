#pragma once
#include "reports/TableExport.h"
#include <QDialog>
#include <functional>
#include <memory>

class DataGrid;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// Opens the rows to export, from the first on (called once per export).
using RowOpener = std::function<std::unique_ptr<RowSource>()>;

// The spreadsheet export wizard ("导出到Excel"): page 1 asks for the file, page 2 for the
// columns; 完成 writes the file (.xlsx, or .csv by its extension) with a progress window that can
// stop it. A failure is shown and the wizard stays open; no partial file is left.
class ExportWizard : public QDialog
{
    Q_OBJECT
public:
    ExportWizard(QWidget *parent, QList<ExportColumn> columns, RowOpener openRows, const DecimalSettings &decimals,
                 const QString &defaultFileName, const QString &title = {});

    QString fileName() const;
    void setFileName(const QString &path);
    // Checks the columns whose fields are given (all when empty).
    void checkColumns(const QStringList &fields = {});
    QList<ExportColumn> checkedColumns() const;
    int page() const;

private:
    void next();
    void back();
    void browse();
    void finish();
    void setAllChecked(bool checked);
    void message(const QString &text, bool warning = false);

    QList<ExportColumn> m_columns;
    RowOpener m_openRows;
    DecimalSettings m_decimals;
    QString m_defaultFileName;
    QString m_title;

    QStackedWidget *m_pages;
    QLineEdit *m_file;
    QListWidget *m_fields;
    QLabel *m_status;
    QPushButton *m_back;
    QPushButton *m_next;
};

// ExportToExcel of a grid: the grid's export columns and all rows of its query in its order.
void ExportToExcel(QWidget *parent, const DataGrid &grid, const QString &defaultFileName, const QString &title = {});
// ExportToExcel of any rows (in-memory results).
void ExportToExcel(QWidget *parent, const QList<ExportColumn> &columns, RowOpener openRows,
                   const DecimalSettings &decimals, const QString &defaultFileName, const QString &title = {});
