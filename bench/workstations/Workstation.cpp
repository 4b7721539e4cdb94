/*
 * One workstation process of the load run. runWorkstation opens the database from the description
 * on the command line and logs in as this workstation's user. It records every remote change
 * notification it hears, and meets the parent through empty files in the shared folder: it writes
 * ready, waits for go, runs, writes done, waits for stop and then writes its log. Workstation
 * repeatedly saves a random stock-in or stock-out bill, opens a register or the stock summary, and
 * sometimes deletes one of its kept bills. It processes events between these steps so that
 * notifications are timestamped while the work goes on.
 */
#include "Workstation.h"
#include "LoadDatabase.h"
#include "LoadOptions.h"
#include "WorkstationLog.h"
#include "access/LoginService.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include "data/Ini.h"
#include "data/QueryModel.h"
#include "documents/RegisterPeriod.h"
#include "engine/StockLedger.h"
#include "inventory/StockQueries.h"
#include "stockin/StockInBillService.h"
#include "stockin/StockInLists.h"
#include "stockin/StockInRegisterQueries.h"
#include "stockout/ShipmentBillService.h"
#include "stockout/ShipmentLists.h"
#include "stockout/ShipmentRegisterQueries.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <QTextStream>

namespace Rendezvous {
QString readyFile(const QString &dir, int index) { return QDir(dir).filePath(QStringLiteral("ready-%1").arg(index)); }
QString doneFile(const QString &dir, int index) { return QDir(dir).filePath(QStringLiteral("done-%1").arg(index)); }
QString logFile(const QString &dir, int index) { return QDir(dir).filePath(QStringLiteral("ws-%1.json").arg(index)); }
QString goFile(const QString &dir) { return QDir(dir).filePath(QStringLiteral("go")); }
QString stopFile(const QString &dir) { return QDir(dir).filePath(QStringLiteral("stop")); }
}

namespace {

const QString kStockIn = QStringLiteral("stockin");
const QString kStockOut = QStringLiteral("stockout");

// Opening for writing creates an empty file that is closed when QFile goes out of scope; only its
// existence is read by the other side.
void touch(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

// Keeps the listener hearing notifications while waiting for a file to appear.
void waitFor(const QString &path)
{
    // Polls every 5 ms with no timeout, so the process waits for as long as the file is absent.
    while (!QFile::exists(path)) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Runs call, noting when it began, how long it took and when it returned (committed by then).
template <typename Call>
void timed(LoggedOperation &op, Call &&call)
{
    // startMs and endMs are wall-clock times so they compare across processes; latency comes from
    // the elapsed timer, e.g. 12345678 ns gives 12.345678 ms, and if call throws the exception
    // passes on with endMs and latencyMs left unset.
    op.startMs = nowMs();
    QElapsedTimer timer;
    timer.start();
    call();
    op.latencyMs = timer.nsecsElapsed() / 1e6;
    op.endMs = nowMs();
}

template <typename Bill>
void noteStored(LoggedOperation &op, const Bill &stored)
{
    op.id = stored.id;
    op.code = stored.code;
    op.yearCode = stored.yearCode;
}

class Workstation
{
public:
    // The initializer list follows the order the fields are declared in, so m_ini and both
    // services exist before the body writes the setting and reads the rules; m_goods gets goods
    // with a balance in a storage stock-in may use, m_stocked those balances of at least 20.
    Workstation(const LoadOptions &options, Database &db, const Session &session)
        : m_options(options), m_db(db), m_session(session), m_random(options.seed),
          m_ini(QDir(options.dir).filePath(QStringLiteral("ws-%1.ini").arg(options.child))),
          m_stockIn(db, session), m_stockOut(db, session)
    {
        // Issues are checked against the stock, as on a workstation with the limit switched on.
        m_ini.WriteIni(QStringLiteral("System"), QStringLiteral("ShipmentAmount"), QStringLiteral("1"));
        const DecimalSettings decimals;
        m_inRules = m_stockIn.rules(m_ini, decimals);
        m_outRules = m_stockOut.rules(m_ini, decimals);
        m_providers = StockInLists::counterparts(db, 1);
        m_customers = ShipmentLists::counterparts(db, 2);
        for (const StockBalance &b : StockLedger(db, session).Balances()) {
            if (!m_inRules.allowedStorages.contains(b.storageId))
                continue;
            m_goods << b.goodsId;
            if (b.amount >= 20)
                m_stocked << b;
        }
        m_log.index = options.child;
    }

    WorkstationLog &log() { return m_log; }

    void run()
    {
        // Stops after options.bills saves or three times as many tries, e.g. 50 bills allow 150
        // tries; stock-out is picked half the time and never when no balance reached 20.
        for (int saved = 0, tries = 0; saved < m_options.bills && tries < 3 * m_options.bills; ++tries) {
            const bool stockOut = !m_stocked.isEmpty() && m_random.bounded(2) == 1;
            if (save(stockOut))
                ++saved;
            // Events are processed between steps so notifications of other workstations are
            // stamped near their arrival, not after the whole run.
            QCoreApplication::processEvents();
            openList(stockOut, saved);
            QCoreApplication::processEvents();
            // When a kept bill exists, each round deletes one with a chance of one in four.
            if (!m_kept.isEmpty() && m_random.bounded(4) == 0)
                removeOne();
            QCoreApplication::processEvents();
        }
    }

private:
    // bounded excludes its upper bound, hence the + 1: linesMin 5 and linesMax 50 give 5 to 50
    // lines.
    int lineCount() { return int(m_random.bounded(m_options.linesMin, m_options.linesMax + 1)); }

    QList<BillLine> stockInLines(int storage)
    {
        QList<BillLine> lines;
        for (int i = lineCount(); i > 0; --i) {
            BillLine line;
            // Goods may repeat within a bill; amounts run from 1 to 50 and prices from 1.00 to
            // 100.99, since bounded(10000) gives 0 to 9999 hundredths.
            line.goodsId = m_goods.at(m_random.bounded(int(m_goods.size())));
            line.storageId = storage;
            line.amount = 1 + m_random.bounded(50);
            line.unitPrice = 1 + m_random.bounded(10000) / 100.0;
            lines << line;
        }
        return lines;
    }

    QList<BillLine> stockOutLines()
    {
        QList<BillLine> lines;
        for (int i = lineCount(); i > 0; --i) {
            const StockBalance &pair = m_stocked.at(m_random.bounded(int(m_stocked.size())));
            BillLine line;
            line.goodsId = pair.goodsId;
            line.storageId = pair.storageId;
            // Each line issues 1 to 3 from a balance that was at least 20 when the workstation
            // started.
            line.amount = 1 + m_random.bounded(3);
            line.unitPrice = 1 + m_random.bounded(10000) / 100.0;
            lines << line;
        }
        return lines;
    }

    bool save(bool stockOut)
    {
        // Today is read once so the new bill and its save use the same date.
        const QDate today = QDate::currentDate();
        LoggedOperation op;
        op.kind = stockOut ? kStockOut : kStockIn;
        try {
            if (stockOut) {
                ShipmentBill bill = m_stockOut.newBill(2, today);
                const auto &customer = m_customers.at(m_random.bounded(int(m_customers.size())));
                bill.customerId = customer.first;
                bill.customerName = customer.second;
                bill.lines = stockOutLines();
                // The number of lines sent is kept for LoadChecks to compare with the stored
                // count.
                op.lines = int(bill.lines.size());
                ShipmentBill stored;
                timed(op, [&] { stored = m_stockOut.save(bill, m_outRules, today); });
                noteStored(op, stored);
            } else {
                StockInBill bill = m_stockIn.newBill(1, today);
                bill.providerId = m_providers.at(m_random.bounded(int(m_providers.size()))).first;
                bill.storageId = m_inRules.allowedStorages.at(m_random.bounded(int(m_inRules.allowedStorages.size())));
                bill.lines = stockInLines(bill.storageId);
                op.lines = int(bill.lines.size());
                StockInBill stored;
                timed(op, [&] { stored = m_stockIn.save(bill, m_inRules, today); });
                noteStored(op, stored);
            }
        } catch (const RuleError &) {
            ++m_log.refused;    // short of stock: the user is asked, nothing is saved
            return false;
        } catch (const DbError &e) {
            m_log.errors << e.message();
            return false;
        }
        // Only a save that returned enters the log and m_kept, so refused or failed saves leave
        // nothing to compare.
        m_log.operations << op;
        m_kept << op;
        return true;
    }

    void removeOne()
    {
        // The bill leaves m_kept before the delete and is put back at the end if the delete fails,
        // so it may be tried again.
        const LoggedOperation bill = m_kept.takeAt(m_random.bounded(int(m_kept.size())));
        LoggedOperation op;
        op.remove = true;
        op.kind = bill.kind;
        op.id = bill.id;
        try {
            timed(op, [&] {
                if (bill.kind == kStockOut)
                    m_stockOut.remove(bill.id);
                else
                    m_stockIn.remove(bill.id);
            });
        } catch (const RuleError &) {
            ++m_log.refused;    // deleting the receipt would take the stock below what was issued
            m_kept << bill;
            return;
        } catch (const DbError &e) {
            m_log.errors << e.message();
            m_kept << bill;
            return;
        }
        // A delete is logged only after it returned, and the bill stays out of m_kept, so this
        // workstation never deletes it twice.
        m_log.operations << op;
    }

    // The register of the kind just saved (this month, newest first), and every third time the
    // stock summary, each read the way the screens' grid reads its first rows.
    void openList(bool stockOut, int saved)
    {
        const DateRange month = RegisterPeriod::range(RegisterPeriod::DefaultIndex, QDate::currentDate());
        try {
            QueryModel model(m_db);
            // saved counts saves so far: at 2, 5, 8 and so on the stock summary is read instead of
            // a register.
            if (saved % 3 == 2) {
                const BoundSql sql = StockQueries(m_db, m_session).summary(StockSummaryFilter{});
                model.setQuery(sql.sql, sql.params);
            } else if (stockOut) {
                ShipmentRegisterFilter filter;
                filter.period = month;
                const BoundSql sql = ShipmentRegisterQueries::bills(filter);
                // Sorting by id in descending order puts the newest bill first.
                model.setSort(QStringLiteral("ShipmentBillID"), Qt::DescendingOrder);
                model.setQuery(sql.sql, sql.params);
            } else {
                StockInRegisterFilter filter;
                filter.period = month;
                const BoundSql sql = StockInRegisterQueries::bills(filter);
                model.setSort(QStringLiteral("StockBillID"), Qt::DescendingOrder);
                model.setQuery(sql.sql, sql.params);
            }
            // Only a list that came back with at least one row counts as a read; a DbError is
            // logged and the run goes on.
            if (model.rowCount() > 0)
                ++m_log.reads;
        } catch (const DbError &e) {
            m_log.errors << e.message();
        }
    }

    // The options and session are held by reference, so they must outlive the Workstation, as they
    // do in runWorkstation.
    const LoadOptions &m_options;
    Database &m_db;
    const Session &m_session;
    QRandomGenerator m_random;
    Ini m_ini;
    StockInBillService m_stockIn;
    ShipmentBillService m_stockOut;
    StockInRules m_inRules;
    ShipmentRules m_outRules;
    KeyedNames m_providers;
    KeyedNames m_customers;
    QList<int> m_goods;
    QList<StockBalance> m_stocked;
    QList<LoggedOperation> m_kept;    // saved and not deleted
    WorkstationLog m_log;
};

}

int runWorkstation(const LoadOptions &options)
{
    QTextStream err(stderr);
    const QString login = LoadDatabase::loginName(options.child);
    try {
        // The database comes from the text the parent wrote with LoadDatabase::describe.
        Database db(LoadDatabase::fromDescription(options.db));
        db.open();
        Session session;
        // Users are created by the parent's prepare, and a missing one ends this process with exit
        // code 1.
        if (!LoginService(db).openSession(login, session)) {
            err << "工作站 " << login << ": 用户不存在\n";
            return 1;
        }
        Workstation station(options, db, session);
        RemoteChanges remote;
        // Each id in a notification becomes one heard change, stamped with the time the handler
        // ran.
        QObject::connect(&remote, &RemoteChanges::changed, [&station](const DataChange &change) {
            const qint64 at = nowMs();
            for (qint64 id : change.ids)
                station.log().heard << HeardChange{change.kind, int(id), at};
        });
        // The listener is attached before ready is written, so changes made after go are heard
        // from the start.
        remote.attach(&db);
        touch(Rendezvous::readyFile(options.dir, options.child));
        waitFor(Rendezvous::goFile(options.dir));
        station.run();
        // After done the process keeps listening until stop, so it hears the other workstations'
        // last changes.
        touch(Rendezvous::doneFile(options.dir, options.child));
        waitFor(Rendezvous::stopFile(options.dir));
        // Detaching ends listening, so the log written next is final.
        remote.attach(nullptr);
        // A failed write or a DbError ends with exit code 1 and a message on standard error, and 0
        // means the log was written.
        if (!station.log().write(Rendezvous::logFile(options.dir, options.child))) {
            err << "工作站 " << login << ": 无法写入结果\n";
            return 1;
        }
    } catch (const DbError &e) {
        err << "工作站 " << login << ": " << e.message() << " " << e.detail() << "\n";
        return 1;
    }
    return 0;
}
