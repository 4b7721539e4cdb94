/*
 * Builds the storage screens. StorageEditor edits one storage, loading it when the id is positive,
 * and keeps the authorised users as an id list (m_licenseIds) next to a read-only text of their
 * names. Only the user selection dialog changes them. createStorageList wires a ClassifierList to
 * StorageService for editing, removal checks, deletion and export. ShowStorages shows that list in
 * a modal window.
 */
#include "StorageScreens.h"
#include "ClassifierList.h"
#include "access/UserSelectDialog.h"
#include "app/AppContext.h"
#include "reference/StorageService.h"
#include "reports/TableExport.h"
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

StorageEditor::StorageEditor(AppContext &ctx, int id, QWidget *parent)
    : RecordEditor(QStringLiteral("TFm_StorageEdit"), QStringLiteral("库房信息"), parent)
    , m_ctx(ctx)
    , m_id(id)
{
    m_name = addLine(QStringLiteral("StorageName"), QStringLiteral("库房名称"), 120);
    m_code = addLine(QStringLiteral("StorageCode"), QStringLiteral("库房编码"), 50);
    m_remark = addMemo(QStringLiteral("Remark"), QStringLiteral("备注"));
    // The field is read-only, so the names can never drift from m_licenseIds; setLicense changes
    // both together.
    m_license = new QLineEdit;
    m_license->setObjectName(QStringLiteral("Edt_LicenseToName"));
    m_license->setReadOnly(true);
    auto *choose = new QToolButton;
    choose->setObjectName(QStringLiteral("Btn_LicenseTo"));
    choose->setText(QStringLiteral("…"));
    choose->setToolTip(QStringLiteral("选择授权用户"));
    connect(choose, &QToolButton::clicked, this, &StorageEditor::chooseUsers);
    auto *row = new QHBoxLayout;
    row->addWidget(m_license, 1);
    row->addWidget(choose);
    form()->addRow(QStringLiteral("授权给"), row);
    registerField(QStringLiteral("LicenseToName"), choose);
    // A non-positive id means a new record: the fields stay empty and the id list stays empty.
    if (id > 0) {
        StorageService service(ctx.database(), ctx.session);
        const StorageRecord storage = service.load(id);
        m_name->setText(storage.name);
        m_code->setText(storage.code);
        m_remark->setPlainText(storage.remark);
        m_licenseIds = storage.licenseTo;
        // The names come from the service for the loaded ids and are joined with commas, for
        // example "a,b".
        m_license->setText(service.licenseNames(m_licenseIds).join(QLatin1Char(',')));
    }
}

void StorageEditor::chooseUsers()
{
    try {
        // The dialog starts from the current ids, joined into the string form the service uses.
        UserSelectDialog dialog(m_ctx, StorageService::joinIds(m_licenseIds), this);
        // A cancelled dialog leaves both the ids and the names untouched.
        if (dialog.run() == UserSelectDialog::Confirmed)
            setLicense(dialog.selectedIds(), dialog.selectedNames());
    } catch (const DbError &e) {
        prompter().error(this, e.message());
    }
}

void StorageEditor::setLicense(const QString &ids, const QString &names)
{
    // The ids string is parsed back into the list, while the names text is shown exactly as the
    // dialog gave it.
    m_licenseIds = StorageService::parseIds(ids);
    m_license->setText(names);
}

int StorageEditor::save()
{
    // save sends m_id together with the current field values and returns whatever the service's
    // save returns.
    return StorageService(m_ctx.database(), m_ctx.session)
        .save({m_id, m_name->text(), m_code->text(), m_remark->toPlainText(), m_licenseIds});
}

ClassifierList *createStorageList(AppContext &ctx, QWidget *parent)
{
    ClassifierList::Commands commands;
    commands.edit = &runEditor<StorageEditor>;
    // Each command builds a fresh service when it runs. It holds ctx by reference, so ctx must
    // outlive the list.
    commands.remove = [&ctx](int id) { StorageService(ctx.database(), ctx.session).remove(id); };
    commands.checkRemovable = [&ctx](int id) { StorageService(ctx.database(), ctx.session).checkRemovable(id); };
    commands.exportName = QStringLiteral("库房信息");
    commands.deleteQuestion = QStringLiteral("您确信要删除当前记录吗?");
    commands.refusalIsError = true;
    auto *list = new ClassifierList(ctx, QStringLiteral("TFm_StorageInfo"), commands, parent);
    // The grid shows four columns and keys its rows by StorageID.
    list->useGrid(StorageService::listSql(),
                  {{QStringLiteral("StorageName"), QStringLiteral("库房名称")},
                   {QStringLiteral("StorageCode"), QStringLiteral("库房编码")},
                   {QStringLiteral("LicenseToName"), QStringLiteral("授权给")},
                   {QStringLiteral("Remark"), QStringLiteral("备注")}},
                  QStringLiteral("StorageID"));
    return list;
}

void ShowStorages(AppContext &ctx, QWidget *parent, const Prompter &prompter)
{
    // The list is created without a parent and handed to showListDialog with the prompter.
    showListDialog(createStorageList(ctx), prompter, QStringLiteral("TFm_StorageInfo"), QStringLiteral("库房信息"), parent,
                   QSize(720, 420));
}
