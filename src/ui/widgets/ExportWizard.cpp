/*
 * A two-page export dialog: page one takes a file name, page two a checkable list of the given
 * columns. Next on page two runs finish(). finish() opens the rows through the RowOpener, writes
 * them with exportTable() under a progress dialog, and closes the wizard only on success. Failures
 * and cancellations leave it open for another try. The ExportToExcel() functions run the wizard
 * modally, either for explicit columns or for a DataGrid's export columns and model.
 */
#include "ExportWizard.h"
#include "DataGrid.h"
#include "ProgressDialog.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("导出到Excel");

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The workbook format is .xlsx: a name without extension (or the old .xls) gets it.
QString withExtension(const QString &path)
{
    // The suffix is lower-cased, so "a.XLS" also becomes "a.XLSx". "report" becomes "report.xlsx",
    // and "a.csv" is left as it is.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return path + QStringLiteral(".xlsx");
    if (suffix == QLatin1String("xls"))
        return path + QLatin1Char('x');
    return path;
}

} // namespace

ExportWizard::ExportWizard(QWidget *parent, QList<ExportColumn> columns, RowOpener openRows,
                           const DecimalSettings &decimals, const QString &defaultFileName, const QString &title)
    : QDialog(parent), m_columns(std::move(columns)), m_openRows(std::move(openRows)), m_decimals(decimals),
      m_defaultFileName(defaultFileName), m_title(title)
{
    setObjectName(QStringLiteral("ExportWizard"));
    setWindowTitle(kCaption);
    // Removes the title-bar help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Page 1: the file.
    auto *filePage = new QWidget(this);
    m_file = new QLineEdit(filePage);
    m_file->setObjectName(QStringLiteral("FileEdit"));
    auto *browseButton = new QToolButton(filePage);
    browseButton->setObjectName(QStringLiteral("Btn_Browse"));
    browseButton->setText(QStringLiteral("..."));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browseButton);
    auto *fileLayout = new QVBoxLayout(filePage);
    fileLayout->addWidget(new QLabel(QStringLiteral("导出文件保存为:"), filePage));
    fileLayout->addLayout(fileRow);
    fileLayout->addStretch(1);

    // Page 2: the columns, all unchecked.
    auto *fieldPage = new QWidget(this);
    m_fields = new QListWidget(fieldPage);
    m_fields->setObjectName(QStringLiteral("FieldList"));
    // List row i is built from m_columns[i]; checkColumns() and checkedColumns() rely on that
    // index match.
    for (const ExportColumn &column : m_columns) {
        auto *item = new QListWidgetItem(column.caption, m_fields);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    QPushButton *checkAll = button(QStringLiteral("全部选中"), "Btn_CheckAll", fieldPage);
    QPushButton *uncheckAll = button(QStringLiteral("取消选择"), "Btn_UncheckAll", fieldPage);
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(checkAll);
    checkRow->addWidget(uncheckAll);
    checkRow->addStretch(1);
    m_status = new QLabel(fieldPage);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    auto *fieldLayout = new QVBoxLayout(fieldPage);
    fieldLayout->addWidget(new QLabel(QStringLiteral("请选择要输出的字段:"), fieldPage));
    fieldLayout->addWidget(m_fields, 1);
    fieldLayout->addLayout(checkRow);
    fieldLayout->addWidget(m_status);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(filePage);
    m_pages->addWidget(fieldPage);

    m_back = button(QStringLiteral("上一步"), "Btn_Prior", this);
    m_next = button(QStringLiteral("下一步"), "Btn_Next", this);
    QPushButton *cancel = button(QStringLiteral("取消"), "Btn_Cancel", this);
    // Page one has nothing to go back to.
    m_back->hide();
    // As the default button, Next also answers Enter on either page.
    m_next->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(420, 360);

    connect(browseButton, &QToolButton::clicked, this, &ExportWizard::browse);
    connect(checkAll, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(uncheckAll, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(m_back, &QPushButton::clicked, this, &ExportWizard::back);
    connect(m_next, &QPushButton::clicked, this, &ExportWizard::next);
    connect(cancel, &QPushButton::clicked, this, &ExportWizard::reject);
}

QString ExportWizard::fileName() const
{
    return m_file->text().trimmed();
}

void ExportWizard::setFileName(const QString &path)
{
    m_file->setText(path);
}

int ExportWizard::page() const
{
    // Pages are numbered from 1, while the stack's indexes start at 0.
    return m_pages->currentIndex() + 1;
}

void ExportWizard::checkColumns(const QStringList &fields)
{
    for (int i = 0; i < m_fields->count(); ++i) {
        // An empty list checks every column. Matching ignores case, and columns already checked
        // are never unchecked.
        if (fields.isEmpty() || fields.contains(m_columns.at(i).field, Qt::CaseInsensitive))
            m_fields->item(i)->setCheckState(Qt::Checked);
    }
}

QList<ExportColumn> ExportWizard::checkedColumns() const
{
    QList<ExportColumn> checked;
    for (int i = 0; i < m_fields->count(); ++i) {
        if (m_fields->item(i)->checkState() == Qt::Checked)
            checked << m_columns.at(i);
    }
    return checked;
}

void ExportWizard::setAllChecked(bool checked)
{
    for (int i = 0; i < m_fields->count(); ++i)
        m_fields->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ExportWizard::browse()
{
    // With no name yet, the file dialog starts in the home directory at the default name plus
    // ".xlsx".
    const QString start = fileName().isEmpty() ? QDir::home().filePath(m_defaultFileName + QStringLiteral(".xlsx")) : fileName();
    const QString chosen = QFileDialog::getSaveFileName(this, kCaption, start,
                                                        QStringLiteral("Excel文件(*.xlsx);;CSV文件(*.csv)"));
    if (!chosen.isEmpty())
        m_file->setText(QDir::toNativeSeparators(chosen));
}

void ExportWizard::back()
{
    m_pages->setCurrentIndex(0);
    m_back->hide();
    m_next->setText(QStringLiteral("下一步"));
}

void ExportWizard::next()
{
    // On page two the same button reads "完成" and finishes instead of advancing.
    if (page() == 2) {
        finish();
        return;
    }
    // The name is trimmed, so a name of only spaces also stops here.
    if (fileName().isEmpty()) {
        message(QStringLiteral("请先输入要导出的文件名!"));
        return;
    }
    m_pages->setCurrentIndex(1);
    m_back->show();
    m_next->setText(QStringLiteral("完成"));
}

void ExportWizard::finish()
{
    const QList<ExportColumn> columns = checkedColumns();
    // With nothing checked the wizard stays on page two.
    if (columns.isEmpty()) {
        message(QStringLiteral("请选择要输出的列"));
        return;
    }
    const QString path = withExtension(QDir::fromNativeSeparators(fileName()));
    m_status->setText(QStringLiteral("正在导出数据，请稍候。。。"));
    ProgressDialog progress(this, kCaption, m_status->text(), -1, true);
    progress.show();
    // Stays Cancelled if exportTable() is never reached because a DbError is thrown.
    ExportResult result = ExportResult::Cancelled;
    QString failure;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The rows are opened anew on each finish attempt, inside the try, so a failure to open
        // them is reported like an export failure.
        std::unique_ptr<RowSource> rows = m_openRows();
        result = exportTable(path, columns, *rows, ExportOptions{m_title, m_decimals}, progress.callback());
    } catch (const DbError &error) {
        failure = error.message();
    }
    // Runs after both the normal path and a caught DbError, so the wait cursor is not left set in
    // either case.
    QApplication::restoreOverrideCursor();
    progress.hide();
    m_status->clear();
    if (!failure.isEmpty()) {
        // A failure shows a warning and keeps the wizard open on page two.
        message(failure, true);
        return;
    }
    // A cancelled export returns silently, leaving the wizard open.
    if (result == ExportResult::Cancelled)
        return;
    message(QStringLiteral("数据已导出到") + QDir::toNativeSeparators(path));
    // Only a finished export closes the wizard, after the success message.
    accept();
}

void ExportWizard::message(const QString &text, bool warning)
{
    if (warning)
        QMessageBox::warning(this, kCaption, text);
    else
        QMessageBox::information(this, kCaption, text);
}

void ExportToExcel(QWidget *parent, const QList<ExportColumn> &columns, RowOpener openRows,
                   const DecimalSettings &decimals, const QString &defaultFileName, const QString &title)
{
    ExportWizard wizard(parent, columns, std::move(openRows), decimals, defaultFileName, title);
    // The result of exec() is not used; the wizard reports its own outcome.
    wizard.exec();
}

void ExportToExcel(QWidget *parent, const DataGrid &grid, const QString &defaultFileName, const QString &title)
{
    QueryModel *model = grid.model();
    // A grid without a model exports nothing and opens no dialog.
    if (!model)
        return;
    // The lambda runs later, at finish, so it holds a QPointer; a model deleted meanwhile becomes
    // null and throws a DbError, which finish() shows as a warning.
    QPointer<QueryModel> source(model);
    ExportToExcel(parent, grid.exportColumns(), [source]() -> std::unique_ptr<RowSource> {
        if (!source)
            throw DbError(QStringLiteral("没有可导出的数据"));
        return source->openRows();
    }, model->decimals(), defaultFileName, title);
}
