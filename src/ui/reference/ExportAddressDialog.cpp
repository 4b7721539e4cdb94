/*
 * A two-page wizard on a QStackedWidget that exports the partners of the given QueryModel to a
 * workbook. Page 0 takes the file name; page 1 lists PartnerImport's fields as check items, each
 * keeping its field name in UserRole. One button checks the file name as 下一步, then, relabelled 完成,
 * runs finish. finish collects the checked columns, forces an .xlsx ending and streams the model's
 * rows through exportTable under a progress window, accepting only after a finished export.
 */
#include "ExportAddressDialog.h"
#include "data/QueryModel.h"
#include "reference/PartnerImport.h"
#include "reports/TableExport.h"
#include "widgets/ProgressDialog.h"
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// m_partners is a reference, so the model must outlive the dialog.
ExportAddressDialog::ExportAddressDialog(const QueryModel &partners, QWidget *parent) : QDialog(parent), m_partners(partners)
{
    setObjectName(QStringLiteral("TFm_ExportAddress"));
    setWindowTitle(QStringLiteral("导出地址本"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    auto *filePage = new QWidget;
    auto *fileLayout = new QVBoxLayout(filePage);
    auto *fileLabel = new QLabel(QStringLiteral("导出文件保存为:"), filePage);
    fileLayout->addWidget(fileLabel);
    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit(filePage);
    m_file->setObjectName(QStringLiteral("Edt_FileName"));
    fileLabel->setBuddy(m_file);
    auto *browseButton = new QToolButton(filePage);
    browseButton->setObjectName(QStringLiteral("Btn_Browse"));
    browseButton->setText(QStringLiteral("…"));
    browseButton->setToolTip(QStringLiteral("选择文件"));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browseButton);
    fileLayout->addLayout(fileRow);
    fileLayout->addStretch();
    connect(browseButton, &QToolButton::clicked, this, &ExportAddressDialog::browse);
    m_pages->addWidget(filePage);

    auto *fieldPage = new QWidget;
    auto *fieldLayout = new QVBoxLayout(fieldPage);
    fieldLayout->addWidget(new QLabel(QStringLiteral("请选择要输出的字段:"), fieldPage));
    auto *fieldRow = new QHBoxLayout;
    m_fields = new QListWidget(fieldPage);
    m_fields->setObjectName(QStringLiteral("List_Fields"));
    for (const ImportField &f : PartnerImport::fields()) {
        auto *item = new QListWidgetItem(f.caption, m_fields);
        // Every field starts checked. UserRole keeps the field name the export reads, and the item
        // text becomes the column's caption.
        item->setData(Qt::UserRole, f.field);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    auto *choose = new QVBoxLayout;
    auto *all = new QPushButton(QStringLiteral("全部选中"), fieldPage);
    all->setObjectName(QStringLiteral("Btn_SelectAll"));
    auto *none = new QPushButton(QStringLiteral("取消选择"), fieldPage);
    none->setObjectName(QStringLiteral("Btn_SelectNone"));
    choose->addWidget(all);
    choose->addWidget(none);
    choose->addStretch();
    fieldRow->addWidget(m_fields, 1);
    fieldRow->addLayout(choose);
    fieldLayout->addLayout(fieldRow);
    connect(all, &QPushButton::clicked, this, &ExportAddressDialog::selectAll);
    connect(none, &QPushButton::clicked, this, &ExportAddressDialog::selectNone);
    m_pages->addWidget(fieldPage);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_back = new QPushButton(QStringLiteral("上一步"), this);
    m_back->setObjectName(QStringLiteral("Btn_Prior"));
    m_next = new QPushButton(QStringLiteral("下一步"), this);
    m_next->setObjectName(QStringLiteral("Btn_Next"));
    // Enter presses 下一步/完成 on either page.
    m_next->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, &ExportAddressDialog::back);
    connect(m_next, &QPushButton::clicked, this, &ExportAddressDialog::next);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumSize(440, 340);
    showPage(0);
    m_file->setFocus();
}

bool ExportAddressDialog::onFieldPage() const
{
    // Index 1 is the field page, as added second in the constructor.
    return m_pages->currentIndex() == 1;
}

void ExportAddressDialog::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    // 上一步 works only on the field page, where the shared button reads 完成.
    m_back->setEnabled(page == 1);
    m_next->setText(page == 1 ? QStringLiteral("完成") : QStringLiteral("下一步"));
}

void ExportAddressDialog::browse()
{
    // The dialog opens at the typed name. A cancelled dialog returns an empty path and leaves the
    // edit unchanged.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出文件保存为"), m_file->text(),
                                                      QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (!path.isEmpty())
        m_file->setText(QDir::toNativeSeparators(path));
}

void ExportAddressDialog::back()
{
    showPage(0);
}

void ExportAddressDialog::next()
{
    if (onFieldPage()) {
        finish();
        return;
    }
    // Only a blank or whitespace-only name is refused here. Whether the path can be written is
    // left to exportTable.
    if (m_file->text().trimmed().isEmpty()) {
        m_prompter.information(this, QStringLiteral("请先输入要导出的文件名!"));
        m_file->setFocus();
        return;
    }
    showPage(1);
}

void ExportAddressDialog::selectAll()
{
    for (int i = 0; i < m_fields->count(); ++i)
        m_fields->item(i)->setCheckState(Qt::Checked);
}

void ExportAddressDialog::selectNone()
{
    for (int i = 0; i < m_fields->count(); ++i)
        m_fields->item(i)->setCheckState(Qt::Unchecked);
}

void ExportAddressDialog::finish()
{
    QList<ExportColumn> columns;
    for (int i = 0; i < m_fields->count(); ++i) {
        const QListWidgetItem *item = m_fields->item(i);
        if (item->checkState() == Qt::Checked)
            columns.append({item->data(Qt::UserRole).toString(), item->text()});
    }
    // With no checked columns nothing is written, and the dialog stays on the field page.
    if (columns.isEmpty()) {
        m_prompter.information(this, QStringLiteral("请选择要输出的列"));
        return;
    }
    // The file is always a workbook of today's format, whatever ending was typed.
    QString path = QDir::fromNativeSeparators(m_file->text().trimmed());
    // For example, D:/a/list.xls becomes D:/a/list.xlsx, D:/a/list.csv becomes D:/a/list.csv.xlsx,
    // and a bare "list" becomes ./list.xlsx, since QFileInfo::path gives "." for a name without a
    // folder. LIST.XLSX is kept, because the comparison ignores case.
    const QFileInfo info(path);
    if (info.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        path = info.path() + QLatin1Char('/') + (info.suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0
                                                     ? info.completeBaseName() : info.fileName()) + QStringLiteral(".xlsx");
    // Its callback is handed to exportTable, whose Cancelled result makes finish return silently
    // with the dialog still open.
    ProgressDialog progress(this, windowTitle(), QStringLiteral("正在导出数据，请稍候。。。"), -1, true);
    progress.show();
    try {
        const std::unique_ptr<RowSource> rows = m_partners.openRows();
        if (exportTable(path, columns, *rows, ExportOptions{}, progress.callback()) == ExportResult::Cancelled)
            return;
    } catch (const DbError &e) {
        progress.hide();
        m_prompter.error(this, e.message());
        return;
    }
    progress.hide();
    m_prompter.information(this, QStringLiteral("数据已导出到") + QDir::toNativeSeparators(path));
    // The dialog closes only after a finished export and its message.
    accept();
}
