/*
 * Loads, validates, saves and deletes stock-out bills on top of the shared BillStore, numbering
 * and ledger helpers, with tables() telling them which tables and columns a stock-out uses.
 * newBill previews the numbers, and load reads the header and lines and stamps the stored version.
 * save runs every database step in one runNumberedSave call: the sent-bill remark, balance locks
 * and the shortage check, header, lines, ledger posting, final numbers, then a reload. Access
 * checks and validation run before that call, and the change notice is emitted only after it
 * returns. The service keeps no bill state of its own.
 */
#include "ShipmentBillService.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include "data/TextHelpers.h"
#include "documents/BillNumbering.h"
#include "documents/BillStore.h"
#include "documents/NumberedSave.h"
#include "documents/SerialNumbers.h"
#include "engine/StockDocuments.h"
#include "engine/StockLedger.h"
#include "stockin/StockInBillService.h"

namespace {

const BillNumberColumns kNumbers{QStringLiteral("ShipmentBill"), QStringLiteral("ShipmentBillID"), QStringLiteral("ShipmentBillCode"), QStringLiteral("BillCodeByYear")};

const QString kHeaderColumns = QStringLiteral(
    "ShipmentBillID, ShipmentBillCode, BillCodeByYear, ShipmentTypeID, PaperCode, ShipmentDate, CustomerID, CustomerName, "
    "DeliverAddress, DeliverCorp, InvoiceNo, ShouldReceive, RealReceive, Manager, ExamMan, Remark, UserID, IsSent");

// The detail column list must match, in count and order, the values the writeLines callback in
// save returns; load reads the same columns back by name.
BillTables tables()
{
    return {QStringLiteral("ShipmentBill"), QStringLiteral("ShipmentBillID"), QStringLiteral("ShipmentDetail"), kHeaderColumns,
            QStringLiteral("GoodsID, StorageID, Amount, UnitPrice, DeliverPrice, SubUnitName, SubAmount, SubUnitPrice, BatchNo, "
                           "IsPrint, Remark, PNs"),
            QStringLiteral("此出库单已被其他用户删除!"), QStringLiteral("此出库单已被其他用户修改,将重新读取!"),
            stockDocKindName(StockDocKind::StockOut)};
}

QVariant extraNumber(const BillLine &line, const QString &field)
{
    const QVariant v = line.extra.value(field);
    return v.isValid() && !v.toString().isEmpty() ? QVariant(v.toDouble()) : QVariant(QMetaType(QMetaType::Double));
}

QString userName(Database &db, int userId)
{
    return textValue(db.scalar(QStringLiteral("SELECT UserName FROM UserInfo WHERE UserID = ?"), {userId}));
}

}

ShipmentBillService::ShipmentBillService(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

ShipmentRules ShipmentBillService::rules(const Ini &ini, const DecimalSettings &decimals) const
{
    ShipmentRules rules;
    // The base part comes from the stock-in rules, so storages, start date and decimals are the
    // same for both kinds of bill; only the stock limit belongs to stock-out.
    static_cast<StockInRules &>(rules) = StockInBillService(m_db, m_session).rules(ini, decimals);
    rules.stockLimit = stockLimitOn(ini);
    return rules;
}

ShipmentBill ShipmentBillService::newBill(int kind, const QDate &today) const
{
    ShipmentBill bill;
    bill.shipmentTypeId = ShipmentKinds::orDefault(kind);
    const BillNumbering numbers(m_db, kNumbers);
    // These codes are only a preview of the next free numbers: saving a new bill inserts a
    // provisional code and assigns the real numbers at commit, so they can differ if another bill
    // is saved first.
    bill.code = numbers.nextDayCode(ShipmentKinds::codePrefix(bill.shipmentTypeId), today);
    bill.yearCode = numbers.nextYearCode(today.year());
    bill.shipmentDate = today;
    bill.userId = m_session.UserID;
    bill.userName = m_session.UserName;
    return bill;
}

ShipmentBill ShipmentBillService::load(int shipmentBillId) const
{
    QSqlQuery h = m_db.exec(QStringLiteral("SELECT %1 FROM ShipmentBill WHERE ShipmentBillID = ?").arg(kHeaderColumns), {shipmentBillId});
    // A missing row is reported as a concurrent delete, using the deleted message from the bill
    // tables.
    if (!h.next())
        throw ConcurrentChangeError(tables().deletedMessage, true);
    const QSqlRecord r = h.record();
    auto text = [&r](const char *field) { return textValue(r.value(QLatin1String(field))); };
    ShipmentBill bill;
    bill.id = r.value(QStringLiteral("ShipmentBillID")).toInt();
    bill.code = text("ShipmentBillCode");
    bill.yearCode = text("BillCodeByYear");
    bill.shipmentTypeId = intValue(r.value(QStringLiteral("ShipmentTypeID")));
    bill.paperCode = text("PaperCode");
    bill.shipmentDate = dateOf(r.value(QStringLiteral("ShipmentDate")));
    bill.customerId = intValue(r.value(QStringLiteral("CustomerID")));
    bill.customerName = text("CustomerName");
    bill.deliverAddress = text("DeliverAddress");
    bill.deliverCorp = text("DeliverCorp");
    bill.invoiceNo = text("InvoiceNo");
    bill.shouldReceive = doubleValue(r.value(QStringLiteral("ShouldReceive")));
    bill.realReceive = doubleValue(r.value(QStringLiteral("RealReceive")));
    bill.manager = text("Manager");
    bill.examMan = text("ExamMan");
    bill.remark = text("Remark");
    bill.userId = intValue(r.value(QStringLiteral("UserID")));
    bill.userName = userName(m_db, bill.userId);
    bill.isSent = intValue(r.value(QStringLiteral("IsSent")));
    bill.lines = BillStore(m_db, tables()).loadLines(shipmentBillId, [](BillLine &line, const QSqlRecord &rec) {
        // The numeric extras are set only when the column is not null, so extraNumber writes them
        // back as null; SubUnitName is always set, as text.
        for (const QString &field : {ShipmentLine::DeliverPrice, ShipmentLine::SubAmount, ShipmentLine::SubUnitPrice}) {
            if (!rec.value(field).isNull())
                line.extra.insert(field, doubleValue(rec.value(field)));
        }
        line.extra.insert(ShipmentLine::SubUnitName, textValue(rec.value(ShipmentLine::SubUnitName)));
        if (!rec.value(ShipmentLine::IsPrint).isNull())
            line.extra.insert(ShipmentLine::IsPrint, intValue(rec.value(ShipmentLine::IsPrint)));
        line.serials = SerialNumbers::split(textValue(rec.value(QStringLiteral("PNs"))));
    });
    // The version is read after the lines, and save hands it to storeSentRemark together with the
    // id.
    bill.storedVersion = storedVersion(shipmentBillId);
    return bill;
}

QByteArray ShipmentBillService::storedVersion(int shipmentBillId) const
{
    return BillStore(m_db, tables()).storedVersion(shipmentBillId);
}

QList<StockShortage> ShipmentBillService::shortages(const ShipmentBill &bill, const ShipmentRules &rules) const
{
    // With the limit off, no query runs at all.
    return rules.stockLimit ? findShortages(m_db, bill) : QList<StockShortage>{};
}

BillProblems ShipmentBillService::validate(const ShipmentBill &bill, const ShipmentRules &rules) const
{
    BillProblems problems = validateShipmentBill(bill, rules);
    // The counterpart is checked against the current partners or departments of the bill's kind,
    // and any problem is tagged CustomerName.
    BillCounterpart::check(m_db, ShipmentKinds::counterpartScope(bill.shipmentTypeId), bill.customerId, QStringLiteral("CustomerName"),
                           problems);
    return problems;
}

ShipmentBill ShipmentBillService::save(const ShipmentBill &bill, const ShipmentRules &rules, const QDate &today,
                                       const QList<StockShortage> &agreed)
{
    AccessGuard::requireRight(m_session, RightId::StockOut);
    QList<int> storages;
    // Every line's storage is passed, including repeats, so the check covers each issuing storage
    // of the bill.
    for (const BillLine &line : bill.lines)
        storages << line.storageId;
    AccessGuard::requireStorages(m_db, m_session, storages);
    // A stored bill marked sent skips validation and is handed to storeSentRemark inside the
    // transaction with sentBill set.
    const bool sentBill = bill.id != 0 && bill.isReadOnly();
    if (!sentBill) {
        const BillProblems problems = validate(bill, rules);
        if (!problems.isEmpty())
            throw BillValidationError(problems);
    }
    const BillStore store(m_db, tables());
    // The bill is read back inside the transaction: what the caller gets is what was committed,
    // whatever another workstation does to it afterwards.
    ShipmentBill stored = runNumberedSave(m_db, [&] {
        int billId = bill.id;
        if (billId != 0) {
            // When storeSentRemark reports true, the header, lines and ledger are left untouched
            // and the stored bill is returned.
            if (store.storeSentRemark(billId, bill.storedVersion, sentBill, bill.remark))
                return load(billId);
        }
        // The locks come before the shortage check so the balances it reads cannot change before
        // commit. Pairs with goods 0 are skipped, the set locks repeated pairs once, and a new
        // bill locks with id 0.
        if (rules.stockLimit) {
            // The balances the check reads stay as they are until the commit: a save on another
            // workstation issuing the same goods waits here.
            std::set<std::pair<int, int>> pairs;
            for (const BillLine &line : bill.lines) {
                if (line.goodsId != 0)
                    pairs.insert({line.goodsId, line.storageId});
            }
            StockLedger(m_db, m_session).LockBalances(StockDocKind::StockOut, billId, pairs);
            // Shortages are recomputed under the lock, and only those not among agreed abort: a
            // shortage the user accepted earlier passes, while a new or different one throws and
            // the stored bill stays as it was.
            const QList<StockShortage> open = notAgreed(shortages(bill, rules), agreed);
            if (!open.isEmpty())
                throw StockShortageError(open);
        }
        const bool isNew = billId == 0;
        if (isNew)
            billId = insertHeader(bill);
        else
            updateHeader(bill);
        // The twelve values follow the detail column order of tables(); empty extras become typed
        // nulls, and IsPrint is null unless the line carries it.
        store.writeLines(billId, bill.lines, [](const BillLine &line) {
            const QVariant isPrint = line.extra.value(ShipmentLine::IsPrint);
            return QVariantList{line.goodsId, line.storageId, line.amount, line.unitPrice,
                                extraNumber(line, ShipmentLine::DeliverPrice),
                                textParam(line.extra.value(ShipmentLine::SubUnitName).toString()),
                                extraNumber(line, ShipmentLine::SubAmount), extraNumber(line, ShipmentLine::SubUnitPrice),
                                textParam(line.batchNo), isPrint.isValid() ? QVariant(isPrint.toInt()) : QVariant(QMetaType(QMetaType::Int)),
                                textParam(line.remark), textParam(SerialNumbers::join(line.serials))};
        });
        // The ledger is posted after the lines are written, and the final numbers are assigned
        // after posting, all before the reload.
        StockLedger(m_db, m_session).PostStockOut(billId);
        if (isNew)
            BillNumbering(m_db, kNumbers).assign(billId, ShipmentKinds::codePrefix(bill.shipmentTypeId), today);
        return load(billId);
    });
    // The notice is emitted only after the transaction returned without throwing, and never for a
    // sent bill.
    if (m_notifier && !sentBill)
        emit m_notifier->stockChanged();
    return stored;
}

int ShipmentBillService::insertHeader(const ShipmentBill &bill)
{
    // Both code columns get the provisional code, which BillNumbering::assign replaces later in
    // the same save.
    const QString code = BillNumbering::provisionalCode();
    // ShouldReceive is stored as the lines' total rather than bill.shouldReceive, IsSent starts at
    // 0, and a bill without a user takes the session's user.
    return int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO ShipmentBill (ShipmentBillCode, BillCodeByYear, ShipmentTypeID, PaperCode, ShipmentDate, CustomerID, "
                       "CustomerName, DeliverAddress, DeliverCorp, InvoiceNo, ShouldReceive, RealReceive, Manager, ExamMan, Remark, "
                       "UserID, IsSent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        QStringLiteral("ShipmentBillID"),
        {code, code, bill.shipmentTypeId, textParam(bill.paperCode), dateParam(bill.shipmentDate), bill.customerId,
         textParam(bill.customerName), textParam(bill.deliverAddress), textParam(bill.deliverCorp), textParam(bill.invoiceNo),
         bill.linesTotal(), bill.realReceive, textParam(bill.manager), textParam(bill.examMan), textParam(bill.remark),
         bill.userId ? bill.userId : m_session.UserID}));
}

void ShipmentBillService::updateHeader(const ShipmentBill &bill)
{
    // The code, kind, user and sent flag are not rewritten; ShouldReceive is recomputed from the
    // lines, as on insert.
    m_db.exec(QStringLiteral("UPDATE ShipmentBill SET PaperCode = ?, ShipmentDate = ?, CustomerID = ?, CustomerName = ?, "
                             "DeliverAddress = ?, DeliverCorp = ?, InvoiceNo = ?, ShouldReceive = ?, RealReceive = ?, Manager = ?, "
                             "ExamMan = ?, Remark = ? WHERE ShipmentBillID = ?"),
              {textParam(bill.paperCode), dateParam(bill.shipmentDate), bill.customerId, textParam(bill.customerName),
               textParam(bill.deliverAddress), textParam(bill.deliverCorp), textParam(bill.invoiceNo), bill.linesTotal(),
               bill.realReceive, textParam(bill.manager), textParam(bill.examMan), textParam(bill.remark), bill.id});
}

void ShipmentBillService::remove(int shipmentBillId)
{
    // Only the right is checked here; the unposting and deleting happen in StockDocuments::Delete.
    AccessGuard::requireRight(m_session, RightId::StockOut);
    StockDocuments(m_db, m_session, m_notifier).Delete(StockDocKind::StockOut, shipmentBillId);
}
