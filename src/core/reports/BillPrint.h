#pragma once
#include "ReportDocument.h"
#include "ReportLayoutStore.h"
#include <QList>
#include <QStringList>

class Database;
struct Session;

// What prints a bill: the bill kind picks the layout pair and the statements.
enum class BillPrintKind { StockIn, StockOut, Delivery };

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

    // reportId 0: the default layout of the bill's kind. Throws RuleError for a missing bill,
    // ReportLayoutError for a stored layout that cannot be read, DbError from the database.
    BillPrintJob prepare(BillPrintKind kind, int billId, int reportId = 0) const;
    // The report pair of a bill (its kind decides TwoTypeID). Throws RuleError for a missing bill.
    ReportPair pairOf(BillPrintKind kind, int billId) const;
    // The ReportID of the layout called name in the bill's pair, or 0 when there is none.
    int findLayout(BillPrintKind kind, int billId, const QString &name) const;

    static ReportLayout builtinStockIn();
    static ReportLayout builtinStockOut();
    // Appends empty rows until rows holds count rows (a longer bill keeps all its lines).
    static void padRows(const QStringList &fields, QList<QVariantList> &rows, int count);

    // "0 = entry order" … "4 = model": the ORDER BY column of a sort setting (unknown: entry order).
    static QString sortColumn(int sortIndex);

private:
    Database &m_db;
    const Session &m_session;
    DecimalSettings m_decimals;
    bool m_hideGoodsName;
};
