/*
 * After a load run, this checks the database against what the workstations reported. It first
 * counts bill numbers stored more than once in each numbering column. Then it compares each
 * workstation's last reported operation on every bill with that bill as loaded back through the
 * bill services. Last it runs the stock rebuild's data check and the balance check against the
 * ledger. Each fault adds to one of three counters and puts one line into findings, and run fills
 * a single LoadChecks in that order.
 */
#include "LoadChecks.h"
#include "data/Database.h"
#include "documents/BillProblem.h"
#include "engine/BalanceCheck.h"
#include "engine/StockRebuild.h"
#include "stockin/StockInBillService.h"
#include "stockout/ShipmentBillService.h"
#include <QHash>

namespace {

// Numbers stored on more than one bill, over both numbering columns of both bill tables.
void countStoredDuplicates(Database &db, LoadChecks &checks)
{
    // Table and column names are put into the SQL by arg rather than bound, so they must stay the
    // fixed names of this list.
    const QList<std::pair<QString, QString>> columns{{QStringLiteral("StockBill"), QStringLiteral("StockBillCode")},
                                                     {QStringLiteral("StockBill"), QStringLiteral("BillCodeByYear")},
                                                     {QStringLiteral("ShipmentBill"), QStringLiteral("ShipmentBillCode")},
                                                     {QStringLiteral("ShipmentBill"), QStringLiteral("BillCodeByYear")}};
    for (const auto &[table, column] : columns) {
        // COUNT(column) counts non-null values and COUNT(DISTINCT) the different ones: numbers A,
        // A, A, B give 4 - 2 = 2 extra, while null numbers enter neither count.
        const int extra = intValue(db.scalar(QStringLiteral("SELECT COUNT(%2) - COUNT(DISTINCT %2) FROM %1").arg(table, column)));
        if (extra > 0) {
            checks.duplicates += extra;
            checks.findings << QStringLiteral("%1.%2: %3 个重复的单号").arg(table, column).arg(extra);
        }
    }
}

struct StoredBill
{
    bool found = false;
    QString code;
    QString yearCode;
    int lines = 0;
};

StoredBill storedBill(Database &db, const Session &admin, const LoggedOperation &op)
{
    // Any kind other than stockout is loaded as a stock-in bill, and a ConcurrentChangeError from
    // load is taken as the bill not being in the database.
    try {
        if (op.kind == QLatin1String("stockout")) {
            const ShipmentBill bill = ShipmentBillService(db, admin).load(op.id);
            return {true, bill.code, bill.yearCode, int(bill.lines.size())};
        }
        const StockInBill bill = StockInBillService(db, admin).load(op.id);
        return {true, bill.code, bill.yearCode, int(bill.lines.size())};
    } catch (const ConcurrentChangeError &) {
        return {};
    }
}

// Every workstation's last word on each of its bills must be what the database holds.
void compareWithLogs(Database &db, const Session &admin, const QList<WorkstationLog> &logs, LoadChecks &checks)
{
    for (const WorkstationLog &log : logs) {
        // Keys join kind and id, such as stockin/42, so a stock-in and a stock-out bill with the
        // same id stay apart; saved keeps each bill's last save, last its last operation of any
        // kind.
        QHash<QString, LoggedOperation> saved;
        QHash<QString, LoggedOperation> last;
        for (const LoggedOperation &op : log.operations) {
            const QString key = op.kind + QLatin1Char('/') + QString::number(op.id);
            if (!op.remove)
                saved.insert(key, op);
            last.insert(key, op);
        }
        for (auto it = last.cbegin(); it != last.cend(); ++it) {
            const StoredBill stored = storedBill(db, admin, it.value());
            // When the last operation is a save, saved holds that same operation; after a delete
            // it may hold an earlier save or a default value, but it is then not read.
            const LoggedOperation &save = saved.value(it.key());
            QString fault;
            // Three faults are told apart: deleted but still stored, saved but absent, or saved
            // with a different daily number, yearly number or line count.
            if (it.value().remove && stored.found)
                fault = QStringLiteral("报告已删除，但仍在数据库中");
            else if (!it.value().remove && !stored.found)
                fault = QStringLiteral("报告已保存，但数据库中没有");
            else if (!it.value().remove
                     && (stored.code != save.code || stored.yearCode != save.yearCode || stored.lines != save.lines))
                fault = QStringLiteral("报告已保存为 %1/%2 (%3 行)，数据库中是 %4/%5 (%6 行)")
                            .arg(save.code, save.yearCode).arg(save.lines).arg(stored.code, stored.yearCode).arg(stored.lines);
            if (!fault.isEmpty()) {
                ++checks.falseSuccess;
                // log.index counts from 0, while findings number workstations from 1.
                checks.findings << QStringLiteral("工作站 %1 的 %2: %3").arg(log.index + 1).arg(it.key(), fault);
            }
        }
    }
}

}

LoadChecks LoadChecks::run(Database &db, const Session &admin, const QList<WorkstationLog> &logs)
{
    LoadChecks checks;
    countStoredDuplicates(db, checks);
    compareWithLogs(db, admin, logs, checks);
    // What the data check of the command line finds: orphan ledger rows, then balances against the ledger.
    const DataCheckReport report = StockRebuild(db, admin).RunDataCheck();
    // Each row the data check reports as repaired counts toward drift.
    checks.drift += report.repairedRows;
    // The report's own lines are copied into findings only when it is not clean.
    if (!report.clean())
        checks.findings << report.lines;
    // Every balance unequal to its ledger adds one to drift and one line with its text.
    for (const BalanceDifference &d : BalanceCheck(db).differences()) {
        ++checks.drift;
        checks.findings << QStringLiteral("库存与流水不符: ") + d.text();
    }
    return checks;
}
