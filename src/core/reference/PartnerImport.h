#pragma once
#include "PartnerKinds.h"
#include "data/WorkbookMapping.h"

class Database;
class WorkbookReader;
struct Session;

struct PartnerImportResult
{
    int added = 0;
    bool cancelled = false;    // stopped through the progress callback: nothing written
};

// The partner import from a workbook: the fixed field table (also the address-book export's
// fields) and the import itself, shared by the partner window and tessary-admin.
class PartnerImport
{
public:
    PartnerImport(Database &db, const Session &session);

    // 1 名称 … 12 备注 (CustomerName … Remark).
    static const QList<ImportField> &fields();
    static constexpr int kNameField = 1;

    // Adds one partner of the kind in the group for every row after the captions, with the
    // mapped columns filled. All or nothing in one transaction: a bad row (empty name, a text too
    // long for its column) or a damaged file throws a RuleError naming the worksheet row and
    // column, and nothing is written. Progress is told every few rows.
    PartnerImportResult run(WorkbookReader &reader, const FieldMapping &mapping, PartnerKind kind, int groupId,
                            const ImportProgress &progress = {});

private:
    Database &m_db;
    const Session &m_session;
};
