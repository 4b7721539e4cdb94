/*
 * Loads, validates, saves and deletes stock-in bills in the StockBill and StockDetail tables. A
 * save checks the user's right and every storage the header and lines name, and validates the bill
 * unless it is already stored and sent. Then, in one numbered-save transaction, it either stores
 * only a sent bill's remark, or checks serials, writes the header and lines, posts the ledger and
 * gives a new bill its final numbers. The stored bill is then re-read with load. The storedVersion
 * taken at load is what the store compares to detect changes made elsewhere.
 */
#include "StockInBillService.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include "data/StorageAccess.h"
#include "data/TextHelpers.h"
#include "documents/BillNumbering.h"
#include "documents/BillStore.h"
#include "documents/NumberedSave.h"
#include "documents/SerialNumbers.h"
#include "documents/SerialStock.h"
#include "engine/StockDocuments.h"
#include "engine/StockLedger.h"
#include <QSqlRecord>

namespace {

// Used both by newBill's preview of the codes and by the assignment in save, so both read the same
// table and code columns.
const BillNumberColumns kNumbers{QStringLiteral("StockBill"), QStringLiteral("StockBillID"), QStringLiteral("StockBillCode"), QStringLiteral("BillCodeByYear")};

// The order here fixes the indexes that load reads, h.value(0) to h.value(18); adding or moving a
// column means shifting those indexes too.
const QString kHeaderColumns = QStringLiteral(
    "StockBillID, StockBillCode, BillCodeByYear, StockTypeID, PaperCode, DeliverBillNo, StockDate, ProviderID, "
    "ProviderName, StorageID, ShouldPay, RealPay, Manager, MakeBillMan, ExamMan, Remark, UserID, AddDate, IsSent");
// The detail column order here must match the QVariantList built in writeLines, and the two
// messages are those reported for a bill deleted or changed elsewhere.
BillTables tables()
{
    return {QStringLiteral("StockBill"), QStringLiteral("StockBillID"), QStringLiteral("StockDetail"), kHeaderColumns,
            QStringLiteral("GoodsID, StorageID, Amount, UnitPrice, ProduceDate, PeriodOfValidity, BatchNo, Remark, PNs"),
            QStringLiteral("此入库单已被其他用户删除!"), QStringLiteral("此入库单已被其他用户修改,将重新读取!"),
            stockDocKindName(StockDocKind::StockIn)};
}

}

StockInBillService::StockInBillService(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

QList<int> StockInBillService::allowedStorages() const
{
    return StorageAccess(m_db).allowedStorageIds(m_session);
}

StockInRules StockInBillService::rules(const Ini &ini, const DecimalSettings &decimals) const
{
    StockInRules rules;
    rules.allowedStorages = allowedStorages();
    rules.amountDecimals = decimals.amount;
    rules.priceDecimals = decimals.price;
    // Without SetStartDate, billStartDate keeps its default and the stored start date is not read.
    if (ini.ReadBool(QStringLiteral("System"), QStringLiteral("SetStartDate"), false)) {
        // An unreadable start date skips the check.
        const QDate start = parseDate(ini.ReadIni(QStringLiteral("System"), QStringLiteral("BillStartDate"), QStringLiteral("-  -")));
        if (start.isValid())
            rules.billStartDate = start;
    }
    return rules;
}

StockInBill StockInBillService::newBill(int kind, const QDate &today) const
{
    // Checked first because codePrefix and the kind tables accept any int.
    if (!StockInKinds::isValid(kind))
        throw RuleError(QStringLiteral("入库类别不正确"));
    StockInBill bill;
    bill.stockTypeId = kind;
    const BillNumbering numbers(m_db, kNumbers);
    // These codes are only a preview: save inserts a new bill with a provisional code and assigns
    // the real codes later, so a bill saved meanwhile elsewhere may take these.
    bill.code = numbers.nextDayCode(StockInKinds::codePrefix(kind), today);
    bill.yearCode = numbers.nextYearCode(today.year());
    bill.stockDate = today;
    bill.addDate = today;
    bill.userId = m_session.UserID;
    bill.makeBillMan = m_session.UserName;
    const QList<int> storages = allowedStorages();
    // With no allowed storage, storageId stays 0, meaning none chosen.
    if (!storages.isEmpty())
        bill.storageId = storages.first();
    return bill;
}

StockInBill StockInBillService::load(int stockBillId) const
{
    QSqlQuery h = m_db.exec(QStringLiteral("SELECT %1 FROM StockBill WHERE StockBillID = ?").arg(kHeaderColumns), {stockBillId});
    if (!h.next())
        throw ConcurrentChangeError(QStringLiteral("此入库单已被其他用户删除!"), true);
    StockInBill bill;
    bill.id = h.value(0).toInt();
    bill.code = textValue(h.value(1));
    bill.yearCode = textValue(h.value(2));
    bill.stockTypeId = intValue(h.value(3));
    bill.paperCode = textValue(h.value(4));
    bill.deliverBillNo = textValue(h.value(5));
    bill.stockDate = dateOf(h.value(6));
    bill.providerId = intValue(h.value(7));
    bill.providerName = textValue(h.value(8));
    bill.storageId = intValue(h.value(9));
    bill.shouldPay = doubleValue(h.value(10));
    bill.realPay = doubleValue(h.value(11));
    bill.manager = textValue(h.value(12));
    bill.makeBillMan = textValue(h.value(13));
    bill.examMan = textValue(h.value(14));
    bill.remark = textValue(h.value(15));
    bill.userId = intValue(h.value(16));
    bill.addDate = dateOf(h.value(17));
    bill.isSent = intValue(h.value(18));

    // BillStore fills the common line fields; the lambda adds the stock-in fields, splitting the
    // PNs text into the line's serials.
    bill.lines = BillStore(m_db, tables()).loadLines(stockBillId, [](BillLine &line, const QSqlRecord &r) {
        line.produceDate = dateOf(r.value(QStringLiteral("ProduceDate")));
        line.periodOfValidity = dateOf(r.value(QStringLiteral("PeriodOfValidity")));
        line.serials = SerialNumbers::split(textValue(r.value(QStringLiteral("PNs"))));
    });
    bill.storedVersion = storedVersion(stockBillId);
    return bill;
}

QByteArray StockInBillService::storedVersion(int stockBillId) const
{
    return BillStore(m_db, tables()).storedVersion(stockBillId);
}

BillProblems StockInBillService::validate(const StockInBill &bill, const StockInRules &rules) const
{
    BillProblems problems = validateStockInBill(bill, rules);
    BillCounterpart::check(m_db, StockInKinds::counterpartScope(bill.stockTypeId), bill.providerId, QStringLiteral("ProviderID"),
                           problems);
    return problems;
}

StockInBill StockInBillService::save(const StockInBill &bill, const StockInRules &rules, const QDate &today,
                                     const QStringList &acceptedSerials)
{
    // The right and storages are checked before validation or any transaction; the list holds the
    // header storage and each line's storage, duplicates included.
    AccessGuard::requireRight(m_session, RightId::StockIn);
    QList<int> storages{bill.storageId};
    for (const BillLine &line : bill.lines)
        storages << line.storageId;
    AccessGuard::requireStorages(m_db, m_session, storages);
    // A stored bill with IsSent 1 skips validation; its save goes to storeSentRemark with sentBill
    // set.
    const bool sentBill = bill.id != 0 && bill.isReadOnly();
    if (!sentBill) {
        const BillProblems problems = validate(bill, rules);
        if (!problems.isEmpty())
            throw BillValidationError(problems);
    }
    // The bill is read back inside the transaction: what the caller gets is what was committed,
    // whatever another workstation does to it afterwards.
    StockInBill stored = runNumberedSave(m_db, [&] {
        int billId = bill.id;
        if (billId != 0) {
            // storeSentRemark is given the stored version, the sent flag and the remark; when it
            // returns true, the bill is re-read and nothing else is written.
            if (BillStore(m_db, tables()).storeSentRemark(billId, bill.storedVersion, sentBill, bill.remark))
                return load(billId);
        }
        // Read in the transaction: a receipt saved meanwhile elsewhere is asked about too.
        const QList<SerialReceipt> inStock = SerialStock(m_db).unaccepted(bill.lines, bill.id, acceptedSerials);
        // Throwing here rolls back the whole transaction, so nothing of the bill is stored when a
        // serial is refused.
        if (!inStock.isEmpty())
            throw SerialInStockError(inStock);
        const bool isNew = billId == 0;
        if (isNew)
            billId = insertHeader(bill, today);
        else
            updateHeader(bill);
        writeLines(billId, bill);
        // Posting runs after the header and lines are stored, since it is given only the bill id.
        StockLedger(m_db, m_session).PostStockIn(billId);
        if (isNew)
            BillNumbering(m_db, kNumbers).assign(billId, StockInKinds::codePrefix(bill.stockTypeId), today);
        return load(billId);
    });
    // Emitted after the transaction has returned, and not for a sent bill, whose save does not
    // change stock.
    if (m_notifier && !sentBill)
        emit m_notifier->stockChanged();
    return stored;
}

int StockInBillService::insertHeader(const StockInBill &bill, const QDate &today)
{
    // Both code columns start with the same provisional code until BillNumbering::assign replaces
    // them. ShouldPay is always the lines' total, whatever bill.shouldPay holds, and IsSent starts
    // at 0; a zero user id or an invalid add date falls back to the session user or today.
    const QString code = BillNumbering::provisionalCode();
    return int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO StockBill (StockBillCode, BillCodeByYear, StockTypeID, PaperCode, DeliverBillNo, StockDate, "
                       "ProviderID, ProviderName, StorageID, ShouldPay, RealPay, Manager, MakeBillMan, ExamMan, Remark, UserID, "
                       "AddDate, IsSent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        QStringLiteral("StockBillID"),
        {code, code, bill.stockTypeId, textParam(bill.paperCode), textParam(bill.deliverBillNo), dateParam(bill.stockDate),
         bill.providerId, textParam(bill.providerName), bill.storageId, bill.linesTotal(), bill.realPay, textParam(bill.manager),
         textParam(bill.makeBillMan), textParam(bill.examMan), textParam(bill.remark), bill.userId ? bill.userId : m_session.UserID,
         dateParam(bill.addDate.isValid() ? bill.addDate : today)}));
}

void StockInBillService::updateHeader(const StockInBill &bill)
{
    // The codes, kind, user, add date and IsSent stay as stored; ShouldPay is again recomputed
    // from the lines.
    m_db.exec(QStringLiteral("UPDATE StockBill SET PaperCode = ?, DeliverBillNo = ?, StockDate = ?, ProviderID = ?, ProviderName = ?, "
                             "StorageID = ?, ShouldPay = ?, RealPay = ?, Manager = ?, MakeBillMan = ?, ExamMan = ?, Remark = ? "
                             "WHERE StockBillID = ?"),
              {textParam(bill.paperCode), textParam(bill.deliverBillNo), dateParam(bill.stockDate), bill.providerId,
               textParam(bill.providerName), bill.storageId, bill.linesTotal(), bill.realPay, textParam(bill.manager),
               textParam(bill.makeBillMan), textParam(bill.examMan), textParam(bill.remark), bill.id});
}

void StockInBillService::writeLines(int stockBillId, const StockInBill &bill)
{
    BillStore(m_db, tables()).writeLines(stockBillId, bill.lines, [&bill](const BillLine &line) {
        // A chosen header storage overrides each line's own storage; with 0 or -99 (several
        // storages), each line keeps its own. The value order must match the detail columns in
        // tables().
        const int storage = bill.storageId > 0 ? bill.storageId : line.storageId;
        return QVariantList{line.goodsId, storage, line.amount, line.unitPrice, dateParam(line.produceDate),
                            dateParam(line.periodOfValidity), textParam(line.batchNo), textParam(line.remark),
                            textParam(SerialNumbers::join(line.serials))};
    });
}

void StockInBillService::remove(int stockBillId)
{
    AccessGuard::requireRight(m_session, RightId::StockIn);
    // Only the StockIn right is checked here; the unposting and deletion are left to
    // StockDocuments.
    StockDocuments(m_db, m_session, m_notifier).Delete(StockDocKind::StockIn, stockBillId);
}
