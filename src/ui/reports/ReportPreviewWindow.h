#pragma once
#include "reports/ReportDocument.h"
#include "widgets/Prompter.h"
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;

// 报表预览: the pages of a report with zoom, page navigation, printing and PDF export.
class QPrinter;

class ReportPreviewWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum class Zoom { WholePage, PageWidth, Actual };

    ReportPreviewWindow(std::shared_ptr<const ReportDocument> document, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }

    const ReportDocument &document() const { return *m_document; }
    int currentPage() const { return m_page; }
    Zoom zoom() const { return m_zoom; }
    void showPage(int page);
    void setZoom(Zoom zoom);
    // Writes the report as a PDF file (a name without extension gets ".pdf"); false when it
    // failed (the message was shown).
    bool exportPdf(const QString &path);
    // Prints the printer's page range, as the print dialog set it; false when stopped or failed
    // (the message was shown). Printed to a PDF file, a file that is not whole is removed.
    bool printTo(QPrinter &printer);

    static QString pdfPath(const QString &path);
    QString statusText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addButton(const QString &name, const QString &text, const QString &hint, const QString &glyph,
                       QColor colour, const QKeySequence &key = {});
    void print();
    void askPdf();
    void setBusy(bool busy);
    void render();
    double dpi() const;

    std::shared_ptr<const ReportDocument> m_document;
    Prompter m_prompter = Prompter::messageBoxes();
    QScrollArea *m_scroll;
    QLabel *m_pageLabel;
    QLabel *m_status;
    QLabel *m_scale;
    QSpinBox *m_pageBox;
    QAction *m_print, *m_whole, *m_width, *m_actual, *m_first, *m_prev, *m_next, *m_last, *m_pdf, *m_close;
    QToolBar *m_tools;
    int m_page = 0;
    Zoom m_zoom = Zoom::WholePage;
    bool m_busy = false;
};
