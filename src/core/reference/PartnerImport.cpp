/*
 * Imports partners from a workbook into CustomerInfo. fields() lists the importable columns with
 * the numbers that FieldMapping uses. run checks the right, that a name column is mapped and that
 * the target group belongs to the kind. It then streams the rows into a BulkInsert inside one
 * transaction, reporting progress every 200 rows and letting the callback cancel. Database errors
 * are raised again as RuleError carrying the import-failure message.
 */
#include "PartnerImport.h"
#include "access/Session.h"
#include "data/Database.h"
#include "TextWidths.h"
#include "data/WorkbookImportRow.h"
#include "data/WorkbookReader.h"
#include "maintenance/BulkInsert.h"

namespace {
constexpr int kProgressEvery = 200;    // rows between two progress reports
}

PartnerImport::PartnerImport(Database &db, const Session &session) : m_db(db), m_session(session) {}

const QList<ImportField> &PartnerImport::fields()
{
    // Each entry holds the number used by the mapping, the CustomerInfo column and the label shown
    // to the user.
    static const QList<ImportField> table{
        {1, QStringLiteral("CustomerName"), QStringLiteral("名称")},   {2, QStringLiteral("ContactMan"), QStringLiteral("联系人")},
        {3, QStringLiteral("ContactPhone"), QStringLiteral("联系电话")}, {4, QStringLiteral("FaxNum"), QStringLiteral("传真号码")},
        {5, QStringLiteral("MobilePhone"), QStringLiteral("移动电话")},  {6, QStringLiteral("Address"), QStringLiteral("地址")},
        {7, QStringLiteral("ZipCode"), QStringLiteral("邮编")},          {8, QStringLiteral("Url"), QStringLiteral("主页")},
        {9, QStringLiteral("Email"), QStringLiteral("电子信箱")},        {10, QStringLiteral("OICQ"), QStringLiteral("OICQ")},
        {11, QStringLiteral("MSN"), QStringLiteral("MSN")},              {12, QStringLiteral("Remark"), QStringLiteral("备注")},
    };
    return table;
}

PartnerImportResult PartnerImport::run(WorkbookReader &reader, const FieldMapping &mapping, PartnerKind kind, int groupId,
                                       const ImportProgress &progress)
{
    requirePartnerRight(m_session, kind);
    if (mapping.columnFor(kNameField) < 0)
        throw RuleError(importFailedMessage(QStringLiteral("没有为“名称”选择对应的列。")));
    const QVariant groupKind = m_db.scalar(QStringLiteral("SELECT CustomerKind FROM CustomerGroup WHERE GroupID = ?"), {groupId});
    // The target group must exist and belong to the kind being imported.
    if (!groupKind.isValid() || intValue(groupKind) != int(kind))
        throw RuleError(importFailedMessage(QStringLiteral("分组不存在或已被删除。")));

    // Only the mapped fields are written; a field several columns map to takes the last of them.
    QStringList columns{QStringLiteral("CustomerKind"), QStringLiteral("GroupID")};
    // widths runs parallel to columns starting at index 2, after CustomerKind and GroupID, hence
    // the i - 2 below.
    QList<int> widths;
    for (const ImportField &f : fields()) {
        if (mapping.columnFor(f.number) < 0)
            continue;
        columns << f.field;
        widths << textColumnWidth(QStringLiteral("CustomerInfo"), f.field);
    }

    PartnerImportResult result;
    try {
        Transaction tx(m_db);
        BulkInsert insert(m_db, QStringLiteral("CustomerInfo"), columns);
        const WorkbookImportRow row(reader, mapping);
        while (reader.next()) {
            QVariantList values{int(kind), groupId};
            for (qsizetype i = 2; i < columns.size(); ++i)
                values << row.text(columns.at(i), widths.at(i - 2), columns.at(i) == QLatin1String("CustomerName"));
            insert.add(values);
            // Progress is checked at rows 200, 400 and so on. If the callback returns false, run
            // returns {0, true} before commit, so no row of this run is committed.
            if (++result.added % kProgressEvery == 0 && progress && !progress(reader.progressPermille(), 1000))
                return {0, true};
        }
        // finish() sends the remaining rows before the change is noted and the transaction
        // commits.
        insert.finish();
        m_db.noteChange(ChangeKinds::Partner);
        tx.commit();
    } catch (const DbError &e) {
        // A bad cell, damage found further in the file, a failed statement: all rolled back.
        throw RuleError(importFailedMessage(e.message()), e.detail());
    }
    // The final 1000 of 1000 report comes only after a successful commit.
    if (progress)
        progress(1000, 1000);
    return result;
}
