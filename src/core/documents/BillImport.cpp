/*
 * Imports stock-in or stock-out bills from a worksheet. readImportBills first turns every row into
 * drafts with resolved keys, then BillSaver fills each draft into a new bill of the request's kind
 * and saves it through the stock-in or shipment service. All saves run in one runNumberedSave
 * call. Errors of the services, the workbook or the database are rethrown with the import's
 * failure message, naming the worksheet row and column where one is known. The notifier hears of a
 * stock change only when the file saved at least one bill.
 */
#include "BillImport.h"
#include "BillImportRows.h"
#include "NumberedSave.h"
#include "SerialNumbers.h"
#include "SerialStock.h"
#include "app/AppContext.h"
#include "data/DecimalSettingsStore.h"
#include "data/TextHelpers.h"
#include "data/WorkbookImportRow.h"
#include "data/WorkbookReader.h"
#include "stockin/StockInBillService.h"
#include "stockout/ShipmentBillService.h"
#include "stockout/ShipmentGoods.h"
#include "stockout/ShipmentLists.h"

namespace {

// The import column a problem of the save concerns; "" for none.
QString importFieldOf(const QString &problemField, const FieldMapping &mapping)
{
    static const QHash<QString, QString> fields{
        {QStringLiteral("ProviderID"), QStringLiteral("Counterpart")}, {QStringLiteral("CustomerName"), QStringLiteral("Counterpart")},
        {QStringLiteral("CustomerID"), QStringLiteral("Counterpart")},  {QStringLiteral("StockDate"), QStringLiteral("Date")},
        {QStringLiteral("ShipmentDate"), QStringLiteral("Date")},       {QStringLiteral("StorageID"), QStringLiteral("StorageName")},
        {QStringLiteral("Amount"), QStringLiteral("Amount")},           {QStringLiteral("UnitPrice"), QStringLiteral("Price")},
        {QStringLiteral("PNs"), QStringLiteral("Serials")},
    };
    // A goods problem points to the code column whenever one is mapped, matching how the goods
    // were looked up.
    if (problemField == QLatin1String("GoodsName"))
        return mapping.columnFor(QStringLiteral("GoodCode")) >= 0 ? QStringLiteral("GoodCode") : QStringLiteral("GoodsName");
    // Fields missing from the table give "", which place() turns into a row without a column;
    // StorageID maps to StorageName, so a storage refusal names the 仓库 cell.
    return fields.value(problemField);
}

// Saves the drafts through the bill services inside the import's transaction; a refusal names
// the worksheet row and column it comes from.
class BillSaver
{
public:
    // The rules are read once here and reused by every attempt of the transaction.
    BillSaver(Database &db, const Session &session, const FieldMapping &mapping, const BillImportRequest &request, const Ini &ini)
        : m_db(db), m_session(session), m_mapping(mapping), m_request(request), m_decimals(DecimalSettingsStore(db).load()),
          m_stockIn(db, session), m_stockOut(db, session)
    {
        if (request.document == StockDocKind::StockIn) {
            m_inRules = m_stockIn.rules(ini, m_decimals);
        } else {
            m_outRules = m_stockOut.rules(ini, m_decimals);
            // Agreeing to every shortage, as a user answering 是 to each question.
            if (request.allowShort)
                m_outRules.stockLimit = false;
        }
    }

    ImportedBill save(const BillImportDraft &draft)
    {
        try {
            return m_request.document == StockDocKind::StockIn ? saveStockIn(draft) : saveStockOut(draft);
        } catch (const BillValidationError &e) {
            // Only the first problem is reported; its line index picks the worksheet row, and an
            // index outside the draft falls back to the first line.
            const BillProblem &problem = e.problems().first();
            const int line = problem.line >= 0 && problem.line < draft.lines.size() ? problem.line : 0;
            throw RuleError(place(draft.lines.at(line).row, importFieldOf(problem.field, m_mapping)) + problem.message);
        } catch (const SerialInStockError &e) {
            const SerialReceipt &r = e.receipts().first();
            // The serial is traced back to the line that carried it; when no line did, the draft's
            // first row is named.
            const auto line = std::find_if(draft.lines.cbegin(), draft.lines.cend(),
                                           [&r](const BillImportLine &l) { return l.serials.contains(r.serial); });
            throw RuleError(place(line == draft.lines.cend() ? draft.lines.first().row : line->row, QStringLiteral("Serials"))
                            + r.refusal());
        } catch (const StockShortageError &e) {
            const StockShortage &s = e.shortages().first();
            // A shortage is matched by goods and storage together, as one draft may hold the same
            // goods in several storages.
            const auto line = std::find_if(draft.lines.cbegin(), draft.lines.cend(), [&s](const BillImportLine &l) {
                return l.goods.goodsId == s.goodsId && l.storageId == s.storageId;
            });
            throw RuleError(place(line == draft.lines.cend() ? draft.lines.first().row : line->row, QStringLiteral("Amount"))
                            + QStringLiteral("%1 出库数量 %2 大于库存数量 %3，不能导入。")
                                  .arg(s.goodsName, formatNumber(s.required, m_decimals.amount), formatNumber(s.available, m_decimals.amount)));
        }
    }

private:
    QString place(int row, const QString &field) const
    {
        // An empty field or an unmapped column leaves column at -1, so only the row is named, e.g.
        // "第 12 行：".
        const int column = field.isEmpty() ? -1 : m_mapping.columnFor(field);
        return (column >= 0 ? importCellPlace(m_mapping, row, column) : QStringLiteral("第 %1 行").arg(row)) + QStringLiteral("：");
    }

    // A draft whose rows gave no date takes the request's day.
    QDate billDate(const BillImportDraft &draft) const { return draft.date.isValid() ? draft.date : m_request.today; }

    ImportedBill saveStockIn(const BillImportDraft &draft)
    {
        StockInBill bill = m_stockIn.newBill(m_request.kind, m_request.today);
        bill.stockDate = billDate(draft);
        bill.providerId = draft.counterpartId;
        bill.providerName = draft.counterpartName;
        bill.paperCode = draft.paperCode;
        // Every draft has at least one line, because a draft is only created for a row that then
        // appends its line.
        bill.storageId = draft.lines.first().storageId;
        for (const BillImportLine &l : draft.lines) {
            // Lines in different storages, e.g. 3, 3 and 5, turn the bill's storage into
            // SeveralStorages.
            if (l.storageId != bill.storageId)
                bill.storageId = StockInKinds::SeveralStorages;
            BillLine line = l.goods.toLine();
            line.storageId = l.storageId;
            line.amount = l.amount;
            // An empty 单价 keeps the price the goods line already carries.
            line.unitPrice = l.price.value_or(line.unitPrice);
            line.remark = l.remark;
            line.serials = l.serials;
            bill.lines.append(line);
        }
        // Agreeing to every serial in stock elsewhere, as a user answering 是 to each question.
        const QStringList accepted = m_request.allowSerialsInStock ? SerialNumbers::ofLines(bill.lines) : QStringList{};
        const StockInBill saved = m_stockIn.save(bill, m_inRules, m_request.today, accepted);
        return {saved.id, saved.code, draft.paperCode, draft.lines.first().row, int(draft.lines.size())};
    }

    ImportedBill saveStockOut(const BillImportDraft &draft)
    {
        ShipmentBill bill = m_stockOut.newBill(m_request.kind, m_request.today);
        bill.shipmentDate = billDate(draft);
        bill.customerId = draft.counterpartId;
        bill.customerName = draft.counterpartName;
        bill.paperCode = draft.paperCode;
        // A department has no partner address, and a counterpartId of 0 means no counterpart was
        // given.
        if (!ShipmentKinds::counterpartIsDepartment(m_request.kind) && draft.counterpartId > 0)
            bill.deliverAddress = ShipmentLists::partnerAddress(m_db, draft.counterpartId);
        const ShipmentGoods goods(m_db);
        for (const BillImportLine &l : draft.lines) {
            BillLine line = goods.lineFor(l.goods, l.storageId);
            line.amount = l.amount;
            line.unitPrice = l.price.value_or(line.unitPrice);
            line.remark = l.remark;
            line.serials = l.serials;
            // Printed in the base unit, as the line dialog stores it.
            line.extra.insert(ShipmentLine::DeliverPrice, line.unitPrice);
            line.extra.insert(ShipmentLine::SubAmount, line.amount);
            line.extra.insert(ShipmentLine::SubUnitPrice, line.unitPrice);
            bill.lines.append(line);
        }
        // This save joins the file's transaction, so a refusal here throws out of save() and stops
        // every draft.
        const ShipmentBill saved = m_stockOut.save(bill, m_outRules, m_request.today);
        return {saved.id, saved.code, draft.paperCode, draft.lines.first().row, int(draft.lines.size())};
    }

    Database &m_db;
    const Session &m_session;
    const FieldMapping &m_mapping;
    const BillImportRequest &m_request;
    DecimalSettings m_decimals;
    StockInBillService m_stockIn;
    ShipmentBillService m_stockOut;
    StockInRules m_inRules;
    ShipmentRules m_outRules;
};

}

BillImport::BillImport(Database &db, const Session &session, StockNotifier *notifier)
    : m_db(db), m_session(session), m_notifier(notifier)
{
}

const QList<ImportField> &BillImport::fields()
{
    // The keys are what the mapping and importFieldOf use; the captions are the worksheet's row-1
    // headers.
    static const QList<ImportField> table{
        {1, QStringLiteral("Date"), QStringLiteral("日期")},          {2, QStringLiteral("Counterpart"), QStringLiteral("往来单位")},
        {3, QStringLiteral("StorageName"), QStringLiteral("仓库")},   {4, QStringLiteral("GoodCode"), QStringLiteral("商品编码")},
        {5, QStringLiteral("GoodsName"), QStringLiteral("商品名称")}, {6, QStringLiteral("Amount"), QStringLiteral("数量")},
        {7, QStringLiteral("Price"), QStringLiteral("单价")},         {8, QStringLiteral("PaperCode"), QStringLiteral("原始单号")},
        {9, QStringLiteral("Remark"), QStringLiteral("备注")},          {10, QStringLiteral("Serials"), QStringLiteral("串号")},
    };
    return table;
}

QList<ImportedBill> BillImport::run(WorkbookReader &reader, const FieldMapping &mapping, const BillImportRequest &request, const Ini &ini)
{
    const bool stockIn = request.document == StockDocKind::StockIn;
    // A stock-in request needs a valid stock-in kind; anything else must be StockOut with a valid
    // shipment kind. This refusal is thrown before the try, so it gets no import prefix.
    if (stockIn ? !StockInKinds::isValid(request.kind) : (request.document != StockDocKind::StockOut || !ShipmentKinds::isValid(request.kind)))
        throw RuleError(stockIn ? QStringLiteral("入库类别不正确") : QStringLiteral("出库类别不正确"));
    QList<ImportedBill> saved;
    try {
        // Every row is read and resolved before anything is saved, so a bad cell stops the import
        // before the transaction begins.
        const QList<BillImportDraft> drafts = readImportBills(m_db, m_session, reader, mapping, request);
        // Built outside the retried lambda, so the same drafts and rules serve each attempt.
        BillSaver saver(m_db, m_session, mapping, request, ini);
        // One transaction for the file; the services join it. A clash of numbers or a deadlock
        // with another workstation runs the whole file again.
        saved = runNumberedSave(m_db, [&] {
            QList<ImportedBill> bills;
            for (const BillImportDraft &draft : drafts)
                bills.append(saver.save(draft));
            return bills;
        });
    } catch (const WorkbookError &e) {
        // Each kind of failure keeps its own type and only gets the import's message wrapped
        // around it.
        throw RuleError(importFailedMessage(e.message()));
    } catch (const RuleError &e) {
        throw RuleError(importFailedMessage(e.message()));
    } catch (const DbError &e) {
        throw DbError(importFailedMessage(e.message()), e.detail());
    }
    // A workbook without data rows saves no bills and sends no signal.
    if (m_notifier && !saved.isEmpty())
        emit m_notifier->stockChanged();
    return saved;
}
