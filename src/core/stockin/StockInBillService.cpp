#include "StockInBillService.h"
#include "app/AppContext.h"
#include "data/Database.h"
#include "data/StorageAccess.h"
#include "data/TextHelpers.h"
#include "documents/BillNumbering.h"
#include "documents/NumberedSave.h"
#include "engine/StockDocuments.h"
#include "engine/StockLedger.h"
#include <QCryptographicHash>
#include <QSet>
#include <QSqlRecord>

namespace {

const BillNumberColumns kNumbers{QStringLiteral("StockBill"), QStringLiteral("StockBillCode"), QStringLiteral("BillCodeByYear")};

const QString kHeaderColumns = QStringLiteral(
    "StockBillID, StockBillCode, BillCodeByYear, StockTypeID, PaperCode, DeliverBillNo, StockDate, ProviderID, "
    "ProviderName, StorageID, ShouldPay, RealPay, Manager, MakeBillMan, ExamMan, Remark, UserID, AddDate, IsSent");
const QString kLineColumns = QStringLiteral(
    "A.DetailID, A.GoodsID, A.StorageID, A.Amount, A.UnitPrice, A.ProduceDate, A.PeriodOfValidity, A.BatchNo, A.Remark, "
    "B.GoodsName, B.GoodCode, B.Spec, B.Model, U.GoodsUnitName, B.Color, B.ProducingArea, B.BarCode");

QDate dateOf(const QVariant &value)
{
    return Database::toDateTime(value).date();
}

QVariant dateParam(const QDate &date)
{
    return date.isValid() ? Database::dateTimeParam(QDateTime(date, QTime(0, 0))) : QVariant();
}

QVariant textParam(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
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
    if (!StockInKinds::isValid(kind))
        throw RuleError(QStringLiteral("入库类别不正确"));
    StockInBill bill;
    bill.stockTypeId = kind;
    const BillNumbering numbers(m_db, kNumbers);
    bill.code = numbers.nextDayCode(StockInKinds::codePrefix(kind), today);
    bill.yearCode = numbers.nextYearCode(today.year());
    bill.stockDate = today;
    bill.addDate = today;
    bill.userId = m_session.UserID;
    bill.makeBillMan = m_session.UserName;
    const QList<int> storages = allowedStorages();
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

    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM (StockDetail A LEFT JOIN GoodsInfo B ON A.GoodsID = B.GoodsID) "
                                           "LEFT JOIN GoodsUnit U ON B.GoodsUnitID = U.GoodsUnitID "
                                           "WHERE A.StockBillID = ? ORDER BY A.DetailID")
                                .arg(kLineColumns),
                            {stockBillId});
    while (q.next()) {
        BillLine line;
        line.detailId = q.value(0).toInt();
        line.goodsId = intValue(q.value(1));
        line.storageId = intValue(q.value(2));
        line.amount = doubleValue(q.value(3));
        line.unitPrice = doubleValue(q.value(4));
        line.produceDate = dateOf(q.value(5));
        line.periodOfValidity = dateOf(q.value(6));
        line.batchNo = textValue(q.value(7));
        line.remark = textValue(q.value(8));
        line.goodsName = textValue(q.value(9));
        line.goodCode = textValue(q.value(10));
        line.spec = textValue(q.value(11));
        line.model = textValue(q.value(12));
        line.unitName = textValue(q.value(13));
        line.color = textValue(q.value(14));
        line.producingArea = textValue(q.value(15));
        line.barCode = textValue(q.value(16));
        bill.lines.append(line);
    }
    bill.storedVersion = storedVersion(stockBillId);
    return bill;
}

QByteArray StockInBillService::storedVersion(int stockBillId) const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    auto addRows = [&hash](QSqlQuery &q) {
        int rows = 0;
        while (q.next()) {
            ++rows;
            for (int i = 0; i < q.record().count(); ++i) {
                hash.addData(plainText(normaliseDateText(q.value(i))).toUtf8());
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        }
        return rows;
    };
    QSqlQuery h = m_db.exec(QStringLiteral("SELECT %1 FROM StockBill WHERE StockBillID = ?").arg(kHeaderColumns), {stockBillId});
    if (addRows(h) == 0)
        return {};
    QSqlQuery l = m_db.exec(QStringLiteral("SELECT DetailID, GoodsID, StorageID, Amount, UnitPrice, ProduceDate, PeriodOfValidity, "
                                           "BatchNo, Remark FROM StockDetail WHERE StockBillID = ? ORDER BY DetailID"),
                            {stockBillId});
    addRows(l);
    return hash.result();
}

StockInBill StockInBillService::save(const StockInBill &bill, const StockInRules &rules, const QDate &today)
{
    const bool sentBill = bill.id != 0 && bill.isReadOnly();
    if (!sentBill) {
        const BillProblems problems = validateStockInBill(bill, rules);
        if (!problems.isEmpty())
            throw BillValidationError(problems);
    }
    const int id = runNumberedSave(m_db, [&] {
        int billId = bill.id;
        if (billId == 0) {
            billId = insertHeader(bill, today);
        } else {
            m_db.exec(QStringLiteral("SELECT StockBillID FROM StockBill WHERE StockBillID = ?") + m_db.dialect().forUpdate(), {billId});
            const QByteArray stored = storedVersion(billId);
            if (stored.isEmpty())
                throw ConcurrentChangeError(QStringLiteral("此入库单已被其他用户删除!"), true);
            if (stored != bill.storedVersion)
                throw ConcurrentChangeError(QStringLiteral("此入库单已被其他用户修改,将重新读取!"), false);
            if (sentBill) {
                // A final bill keeps its lines and stock; only its remark may change.
                m_db.exec(QStringLiteral("UPDATE StockBill SET Remark = ? WHERE StockBillID = ?"), {textParam(bill.remark), billId});
                return billId;
            }
            updateHeader(bill);
        }
        writeLines(billId, bill);
        StockLedger(m_db, m_session).PostStockIn(billId);
        return billId;
    });
    if (m_notifier && !sentBill)
        emit m_notifier->stockChanged();
    return load(id);
}

int StockInBillService::insertHeader(const StockInBill &bill, const QDate &today)
{
    const BillNumbering numbers(m_db, kNumbers);
    numbers.lockNumbers();
    const QString code = numbers.nextDayCode(StockInKinds::codePrefix(bill.stockTypeId), today);
    const QString yearCode = numbers.nextYearCode(today.year());
    return int(m_db.insertReturningId(
        QStringLiteral("INSERT INTO StockBill (StockBillCode, BillCodeByYear, StockTypeID, PaperCode, DeliverBillNo, StockDate, "
                       "ProviderID, ProviderName, StorageID, ShouldPay, RealPay, Manager, MakeBillMan, ExamMan, Remark, UserID, "
                       "AddDate, IsSent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        QStringLiteral("StockBillID"),
        {code, yearCode, bill.stockTypeId, textParam(bill.paperCode), textParam(bill.deliverBillNo), dateParam(bill.stockDate),
         bill.providerId, textParam(bill.providerName), bill.storageId, bill.linesTotal(), bill.realPay, textParam(bill.manager),
         textParam(bill.makeBillMan), textParam(bill.examMan), textParam(bill.remark), bill.userId ? bill.userId : m_session.UserID,
         dateParam(bill.addDate.isValid() ? bill.addDate : today)}));
}

void StockInBillService::updateHeader(const StockInBill &bill)
{
    m_db.exec(QStringLiteral("UPDATE StockBill SET PaperCode = ?, DeliverBillNo = ?, StockDate = ?, ProviderID = ?, ProviderName = ?, "
                             "StorageID = ?, ShouldPay = ?, RealPay = ?, Manager = ?, MakeBillMan = ?, ExamMan = ?, Remark = ? "
                             "WHERE StockBillID = ?"),
              {textParam(bill.paperCode), textParam(bill.deliverBillNo), dateParam(bill.stockDate), bill.providerId,
               textParam(bill.providerName), bill.storageId, bill.linesTotal(), bill.realPay, textParam(bill.manager),
               textParam(bill.makeBillMan), textParam(bill.examMan), textParam(bill.remark), bill.id});
}

void StockInBillService::writeLines(int stockBillId, const StockInBill &bill)
{
    QSet<int> kept;
    for (const BillLine &line : bill.lines) {
        if (line.detailId != 0)
            kept.insert(line.detailId);
    }
    QSqlQuery stored = m_db.exec(QStringLiteral("SELECT DetailID FROM StockDetail WHERE StockBillID = ?"), {stockBillId});
    QList<int> gone;
    while (stored.next()) {
        if (!kept.contains(stored.value(0).toInt()))
            gone << stored.value(0).toInt();
    }
    for (int detailId : gone)
        m_db.exec(QStringLiteral("DELETE FROM StockDetail WHERE DetailID = ?"), {detailId});

    for (const BillLine &line : bill.lines) {
        const int storage = bill.storageId > 0 ? bill.storageId : line.storageId;
        const QVariantList values{line.goodsId, storage, line.amount, line.unitPrice, dateParam(line.produceDate),
                                  dateParam(line.periodOfValidity), textParam(line.batchNo), textParam(line.remark)};
        if (line.detailId != 0) {
            m_db.exec(QStringLiteral("UPDATE StockDetail SET GoodsID = ?, StorageID = ?, Amount = ?, UnitPrice = ?, ProduceDate = ?, "
                                     "PeriodOfValidity = ?, BatchNo = ?, Remark = ? WHERE DetailID = ? AND StockBillID = ?"),
                      values + QVariantList{line.detailId, stockBillId});
        } else {
            m_db.exec(QStringLiteral("INSERT INTO StockDetail (GoodsID, StorageID, Amount, UnitPrice, ProduceDate, PeriodOfValidity, "
                                     "BatchNo, Remark, StockBillID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      values + QVariantList{stockBillId});
        }
    }
}

void StockInBillService::remove(int stockBillId)
{
    StockDocuments(m_db, m_session, m_notifier).Delete(StockDocKind::StockIn, stockBillId);
}
