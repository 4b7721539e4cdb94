#pragma once
#include "ReportDocument.h"
#include "ReportLayoutStore.h"
#include <QList>
#include <QStringList>

class Database;
struct Session;

// What prints a bill: the bill kind picks the layout pair and the statements.
// Stock checks print with their built-in layout only: no stored layouts exist for them.
enum class BillPrintKind { StockIn, StockOut, Delivery, Transfer, StockCheck };

// The built-in bills' counterpart label, set by the bill's kind ("供货商:", "客户名称:", …).
inline const QString kCounterpartLabel = QStringLiteral("ppLblCounterpart");

// Where new transfer layouts are kept; a transfer prints with any layout of family 4.
inline constexpr ReportPair kTransferLayoutPair{4, 1};

// A bill ready to run: its layout, its header values (as report parameters) and its lines.
struct BillPrintJob
{
    ReportLayout layout;
    ReportRunOptions options;
    QStringList fields;
    QList<QVariantList> rows;
    QString billCode;
};

// Reads one bill for printing: the header and its lines through bound statements, the stored
// layout (the one asked for, else the kind's default, else the built-in one) and, for a stored
// layout with a row count, the lines padded with numbered empty rows.
class BillPrint
{
public:
    BillPrint(Database &db, const Session &session, const DecimalSettings &decimals, bool hideGoodsName)
        : m_db(db), m_session(session), m_decimals(decimals), m_hideGoodsName(hideGoodsName) {}

    // reportId 0: the default layout of the bill's kind. Throws RuleError for a missing bill or a
    // layout of another kind, ReportLayoutError for a stored layout that cannot be read, DbError
    // from the database.
    BillPrintJob prepare(BillPrintKind kind, int billId, int reportId = 0) const;
    // The report pair of a bill (its kind decides TwoTypeID; transfers store theirs under (4, 1)).
    // Throws RuleError for a missing bill.
    ReportPair pairOf(BillPrintKind kind, int billId) const;
    // The stored layouts a bill may print with: its pair's, and for transfers every layout of the
    // family whatever its TwoTypeID. Throws RuleError for a missing bill.
    QList<StoredLayout> layouts(BillPrintKind kind, int billId) const;
    // The ReportID of the layout called name among the bill's layouts, or 0 when there is none.
    int findLayout(BillPrintKind kind, int billId, const QString &name) const;

    static ReportLayout builtinStockIn();
    static ReportLayout builtinStockOut();
    static ReportLayout builtinTransfer();
    static ReportLayout builtinStockCheck();
    static ReportLayout builtin(BillPrintKind kind);
    // The built-in layout as a bill of the pair prints it (title and counterpart label of its
    // type), the start of a new layout of the pair. Throws DbError.
    ReportLayout builtinFor(BillPrintKind kind, ReportPair pair) const;
    // The fields a layout of the kind can show: header values and line columns.
    static QStringList fieldNames(BillPrintKind kind);
    // Appends empty rows until rows holds count rows (a longer bill keeps all its lines).
    static void padRows(const QStringList &fields, QList<QVariantList> &rows, int count);

    // "0 = entry order" … "4 = model": the ORDER BY column of a sort setting (unknown: entry order).
    static QString sortColumn(int sortIndex);

private:
    std::optional<StoredLayout> chooseLayout(BillPrintKind kind, int billId, int reportId) const;
    Database &m_db;
    const Session &m_session;
    DecimalSettings m_decimals;
    bool m_hideGoodsName;
};
