// The partner commands of the partner window: add, edit, delete, search, import, export, links
// and the choice of selection mode.
#include "ExportAddressDialog.h"
#include "PartnerEditDialog.h"
#include "PartnerGroupTree.h"
#include "PartnerSearchDialog.h"
#include "PartnerWindow.h"
#include "app/AppContext.h"
#include "data/WorkbookImportRow.h"
#include "data/WorkbookReader.h"
#include "reference/PartnerImport.h"
#include "reference/PartnerLinks.h"
#include "reports/ListLayouts.h"
#include "reports/ListPrint.h"
#include "widgets/DataGrid.h"
#include "widgets/MapFieldDialog.h"
#include <QDesktopServices>
#include <QFileDialog>

namespace {
// Shown when no partner can be placed yet because the tree has no group; used by addPartner,
// chooseImportFile and importFile.
const QString kNeedGroup = QStringLiteral("请先添加分组！");
}

// Runs the edit dialog modally; a cancel leaves the list alone. For a new record (customerId 0) it
// first lists the group picked in the dialog, which may differ from the tree's, then refreshes the
// list keeping the saved partner current.
void PartnerWindow::openEditor(const PartnerRecord &record)
{
    PartnerEditDialog dialog(m_ctx, record, this);
    dialog.setPrompter(m_prompter);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (record.customerId == 0)
        listGroup(dialog.record().groupId);    // the new partner's group, where it can be seen
    refreshList(dialog.record().customerId);
}

void PartnerWindow::addPartner()
{
    // A partner must belong to a group, so an empty tree stops here before any dialog opens.
    if (m_tree->isEmpty()) {
        m_prompter.information(this, kNeedGroup);
        return;
    }
    // customerId stays 0, which is how openEditor tells a new partner from an edited one.
    PartnerRecord record;
    record.kind = m_kind;
    record.groupId = m_tree->currentGroupId();
    openEditor(record);
}

void PartnerWindow::editPartner()
{
    const QList<int> ids = selectedPartnerIds();
    // Several selected rows are refused; with no selection the current row is used, and id 0 means
    // there is no row, so nothing happens.
    if (ids.size() > 1) {
        m_prompter.information(this, QStringLiteral("请选择单条记录进行修改!"));
        return;
    }
    const int id = ids.isEmpty() ? currentPartnerId() : ids.first();
    if (id == 0)
        return;
    PartnerRecord record;
    // The record is fetched fresh from the core; if the fetch fails, attempt shows why and no
    // editor opens.
    if (attempt([&] { record = Partners(m_ctx.database(), m_ctx.session).fetch(id); }))
        openEditor(record);
}

void PartnerWindow::deletePartners()
{
    const QList<int> ids = selectedPartnerIds();
    if (ids.isEmpty() || !m_prompter.question(this, QStringLiteral("您确信要删除所选记录吗？")))
        return;
    // The list is refreshed whether or not the removal went through, with no row kept current.
    attempt([&] { Partners(m_ctx.database(), m_ctx.session).remove(ids); });
    refreshList(0);
}

void PartnerWindow::searchPartners()
{
    PartnerSearchDialog dialog(m_kind, this);
    // The dialog's conditions become a statement from Partners::search that replaces the list; a
    // cancel keeps the current list.
    if (dialog.exec() == QDialog::Accepted)
        runList(Partners::search(m_kind, dialog.conditions()));
}

void PartnerWindow::openLink(const std::function<QUrl(const PartnerRecord &)> &link, const QString &failure)
{
    const int id = currentPartnerId();
    if (id == 0)
        return;
    // A desktop that cannot open the URL becomes a RuleError with %1 filled by the URL text, so
    // attempt shows it the same way as a refusal of the core.
    attempt([&] {
        const QUrl url = link(Partners(m_ctx.database(), m_ctx.session).fetch(id));
        if (!QDesktopServices::openUrl(url))
            throw RuleError(failure.arg(url.toString()));
    });
}

void PartnerWindow::openWebsite()
{
    openLink([](const PartnerRecord &partner) { return partnerWebUrl(partner.url); }, QStringLiteral("无法打开网址 %1。"));
}

void PartnerWindow::sendMail()
{
    openLink([](const PartnerRecord &partner) { return partnerMailUrl(partner.email); }, QStringLiteral("没有可以发送邮件（%1）的程序。"));
}

void PartnerWindow::choosePartner()
{
    // The checks run in order: an empty list, then several selected rows, then no current row;
    // only after all of them is the partner fetched for its name.
    if (m_grid->model()->rowCount() == 0) {
        m_prompter.information(this, QStringLiteral("无记录"));
        return;
    }
    if (selectedPartnerIds().size() > 1) {
        m_prompter.information(this, QStringLiteral("你选择了多条记录，请选择一条记录。"));
        return;
    }
    const int id = currentPartnerId();
    if (id == 0) {
        m_prompter.information(this, QStringLiteral("请选择分组记录中一条记录进行修改。"));
        return;
    }
    PartnerRecord record;
    if (attempt([&] { record = Partners(m_ctx.database(), m_ctx.session).fetch(id); }))
        emit partnerChosen(id, record.customerName);
}

void PartnerWindow::chooseImportFile()
{
    if (m_tree->isEmpty()) {
        m_prompter.information(this, kNeedGroup);
        return;
    }
    // A chooser set through setOpenFileChooser replaces the file dialog; an empty path means the
    // choice was cancelled.
    const QString path = m_chooseOpenFile
                             ? m_chooseOpenFile()
                             : QFileDialog::getOpenFileName(this, QStringLiteral("导入"), QString(),
                                                            QStringLiteral("工作簿 (*.xlsx *.xls *.csv);;所有文件 (*)"));
    if (!path.isEmpty())
        importFile(path);
}

void PartnerWindow::importFile(const QString &path)
{
    const int groupId = m_tree->currentGroupId();
    // importFile can be called directly with a path, so it checks the current group itself instead
    // of relying on chooseImportFile's check.
    if (groupId == 0) {
        m_prompter.information(this, kNeedGroup);
        return;
    }
    std::unique_ptr<WorkbookReader> reader;
    // The reader is created inside attempt, so a file that cannot be read is reported and the
    // import stops.
    if (!attempt([&] { reader = std::make_unique<WorkbookReader>(path); }))
        return;
    MapFieldOptions options;
    // The mapping dialog will not accept a mapping that leaves the name field unassigned.
    options.requiredFields = {PartnerImport::kNameField};
    MapFieldDialog dialog(FieldMapping::byCaption(reader->captions(), PartnerImport::fields()), options, this);
    dialog.setPrompter(m_prompter);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PartnerImportResult result;
    const bool done = attempt([&] {
        runImportWithProgress(this, QStringLiteral("导入"), [&](const ImportProgress &progress) {
            result = PartnerImport(m_ctx.database(), m_ctx.session).run(*reader, dialog.mapping(), m_kind, groupId, progress);
        });
    });
    if (!done)
        return;
    // After a finished or cancelled import the target group is listed; the message gives either
    // the cancellation or the count of added records.
    listGroup(groupId);
    m_prompter.information(this, result.cancelled ? importCancelledMessage()
                                                  : QStringLiteral("导入完成，共导入 %1 条记录。").arg(result.added));
}

void PartnerWindow::exportAddresses()
{
    // Exports from the grid's model, so only the partners currently listed are offered.
    ExportAddressDialog dialog(*m_grid->model(), this);
    dialog.setPrompter(m_prompter);
    dialog.exec();
}

void PartnerWindow::printAddresses()
{
    ListPrint job;
    job.builtin = AddressBookLayout(partnerKindTexts(m_kind).nameCaption);
    const QString caption = windowTitle().trimmed();
    // A blank or whitespace-only caption, e.g. "  ", falls back to 通讯录 as the title.
    job.labelTexts.insert(kTitleLabel, caption.isEmpty() ? QStringLiteral("通讯录") : caption);
    PrintQueryRows(this, m_ctx, *m_grid->model(), job, m_prompter);
}
