/*
 * Edits a stock-check bill on top of BillEditorFrame: header fields, plus a line grid whose lines
 * keep the book quantity, counted quantity, batch id and bin link in their extra map. Two
 * profit/loss columns are derived from those values. showBill() turns a StockCheckBill into
 * BillLines, and collect() with checkLineOf() turns them back; StockCheckService loads, validates
 * and saves. pickGoods() needs a storage to be chosen first, and linesChanged() disables the
 * storage combo once lines exist and totals the valued difference. When a save finds that stock
 * books have changed, storeBill() writes the new books into the lines and returns 0, so the user
 * saves again.
 */
#include "StockCheckBillDialog.h"
#include "CheckBinDialog.h"
#include "InventoryBillParts.h"
#include "app/AppContext.h"
#include "inventory/StockQueries.h"
#include "data/TextHelpers.h"
#include "reports/BillPrintPreview.h"
#include "widgets/GuardedSlot.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QUuid>

namespace {
// Keys in BillLine::extra; kBook and kCounted are also the grid field names for 数量 and 盘点数量.
const QString kBook = QStringLiteral("BookAmount");
const QString kCounted = QStringLiteral("CheckAmount");
// kBinLink holds the link id passed to the bin dialog; kBins holds the text that dialog returns.
const QString kBinLink = QStringLiteral("GoodsSectionGUID");
const QString kBins = QStringLiteral("GoodsSection");

// Holds the batch id of a line; unlike BatchNo it is not one of the grid columns.
const QString kBatch = QStringLiteral("CountedBatch");
// Derived fields that are computed from a line whenever they are asked for, not stored in it.
const QString kBalance = QStringLiteral("Balance");
const QString kBalanceAmount = QStringLiteral("BalanceAmount");

// Only CheckAmount and Remark leave the third value at its default; every other column passes
// false. The StorageID column is shown through the names given to setStorageNames.
QList<BillColumn> lineColumns()
{
    return {{"RecID", "序号", false},          {"GoodsName", "商品名称", false},      {"GoodCode", "商品编码", false},
            {"Spec", "商品规格", false},        {"Model", "商品型号", false},          {"GoodsUnitName", "单位", false},
            {"BatchNo", "批号", false},         {"ProduceDate", "生产日期", false},    {"PeriodOfValidity", "有效期止", false},
            {"StorageID", "所在仓库", false},
            {"BookAmount", "数量", false},      {"CheckAmount", "盘点数量"},           {"UnitPrice", "进价", false},
            {"Balance", "盘点盈亏", false},     {"BalanceAmount", "数量盈亏", false},   {"GoodsSection", "库位", false},
            {"Remark", "备注"}};
}

// The core's view of a grid line: an emptied 盘点数量 cell is no count at all.
StockCheckLine checkLineOf(const BillLine &line)
{
    StockCheckLine c;
    c.checkDetailId = line.detailId;
    c.goodsId = line.goodsId;
    // A missing book quantity reads as 0, but a missing count leaves checkAmount unset. A missing
    // batch id also reads as 0.
    c.amount = line.extra.value(kBook).toDouble();
    if (line.extra.contains(kCounted))
        c.checkAmount = line.extra.value(kCounted).toDouble();
    c.price = line.unitPrice;
    c.remark = line.remark;
    c.goodsName = line.goodsName;
    c.produceDate = line.produceDate;
    c.periodOfValidity = line.periodOfValidity;
    c.batchId = line.extra.value(kBatch).toInt();
    return c;
}

// The differences of a counted line; empty while it has no count.
QVariant differenceOf(const BillLine &line, bool valued)
{
    const StockCheckLine c = checkLineOf(line);
    if (!c.checkAmount)
        return {};
    // valued picks balance() for the 盘点盈亏 column and balanceAmount() for the 数量盈亏 column.
    return valued ? c.balance() : c.balanceAmount();
}
}

StockCheckBillDialog::StockCheckBillDialog(AppContext &ctx, QWidget *parent) : BillEditorFrame(ctx, lineColumns(), parent)
{
    setObjectName(QStringLiteral("TFm_StockCheckBill"));
    setWindowTitle(QStringLiteral("库存盘点单"));
    setTitle(QStringLiteral("库存盘点单"));
    setFreeLineEntry(false);
    if (StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID))
        lineGrid()->setColumnVisible(QStringLiteral("GoodsName"), false);
    // Lines name the batch their difference goes to when the workstation issues by batch.
    lineGrid()->setColumnVisible(QStringLiteral("BatchNo"), ctx.session.IssueByBatchNo);
    QGridLayout *h = headerLayout();
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    m_code = billTextBox("Edt_CheckCode", 50, this);
    m_code->setReadOnly(true);
    m_paperCode = billTextBox("Edt_PaperCode", 50, this);
    m_title = billTextBox("Edt_Title", 120, this);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("Date_CheckDate"));
    m_date->setDisplayFormat(kDateFormat);
    m_date->setCalendarPopup(true);
    m_storage = new QComboBox(this);
    m_storage->setObjectName(QStringLiteral("Cmb_Storage"));
    fillStorageBox(m_storage, ctx);
    // Both difference columns use differenceOf, so an uncounted line shows blanks in both.
    lineModel()->setDerivedField(kBalance, [](const BillLine &line) { return differenceOf(line, true); });
    lineModel()->setDerivedField(kBalanceAmount, [](const BillLine &line) { return differenceOf(line, false); });
    // Each footer pair links a caption to the field that is totalled.
    lineGrid()->setFooterSums({{QStringLiteral("数量"), kBook}, {QStringLiteral("盘点数量"), kCounted},
                               {QStringLiteral("盘点盈亏"), kBalance}, {QStringLiteral("数量盈亏"), kBalanceAmount}});
    m_balance = billTextBox("Edt_Balance", 30, this);
    m_balance->setReadOnly(true);
    h->addWidget(label(QStringLiteral("盘点单号")), 0, 0);
    h->addWidget(m_code, 0, 1);
    h->addWidget(label(QStringLiteral("原始单号")), 0, 2);
    h->addWidget(m_paperCode, 0, 3);
    h->addWidget(label(QStringLiteral("盘点日期")), 0, 4);
    h->addWidget(m_date, 0, 5);
    h->addWidget(label(QStringLiteral("盘点标题")), 1, 0);
    h->addWidget(m_title, 1, 1);
    h->addWidget(label(QStringLiteral("盘点仓库")), 1, 2);
    h->addWidget(m_storage, 1, 3);
    h->addWidget(label(QStringLiteral("盘盈盘亏")), 1, 4);
    h->addWidget(m_balance, 1, 5);
    for (int column : {1, 3, 5})
        h->setColumnStretch(column, 1);
    auto *bins = new QPushButton(QStringLiteral("库位(&W)"), this);
    bins->setObjectName(QStringLiteral("SB_GoodsSection"));
    bins->setAutoDefault(false);
    h->addWidget(bins, 2, 0);
    m_binButton = bins;
    QGridLayout *f = footerLayout();
    m_manager = billTextBox("Edt_Manager", 20, this);
    m_maker = billTextBox("Edt_UserName", 50, this);
    m_maker->setReadOnly(true);
    m_remark = billTextBox("Edt_Remark", 255, this);
    f->addWidget(label(QStringLiteral("经办人")), 0, 0);
    f->addWidget(m_manager, 0, 1);
    f->addWidget(label(QStringLiteral("制单人")), 0, 2);
    f->addWidget(m_maker, 0, 3);
    f->addWidget(label(QStringLiteral("备注")), 1, 0);
    f->addWidget(m_remark, 1, 1, 1, 3);
    // m_code and m_maker are not in this list and stay read-only.
    for (QWidget *w : std::initializer_list<QWidget *>{m_paperCode, m_title, m_date, m_storage, m_manager, m_remark, bins})
        addEditable(w);
    connect(bins, &QPushButton::clicked, this, GuardedSlot(this, &StockCheckBillDialog::countBins));
    setPrintHandler([this] { return m_bill.id; },
                    [this](int id) { PreviewBill(this, this->ctx(), BillPrintKind::StockCheck, id, 0, prompter()); });
    // Every kind of line change (edit, reset, insert, remove) updates the storage lock and the
    // balance box.
    connect(lineModel(), &BillLineModel::linesEdited, this, &StockCheckBillDialog::linesChanged);
    connect(lineModel(), &QAbstractItemModel::modelReset, this, &StockCheckBillDialog::linesChanged);
    connect(lineModel(), &QAbstractItemModel::rowsInserted, this, &StockCheckBillDialog::linesChanged);
    connect(lineModel(), &QAbstractItemModel::rowsRemoved, this, &StockCheckBillDialog::linesChanged);
}

StockCheckService StockCheckBillDialog::service() const
{
    // A new service is built over the context's database, session and notifier on each call, so it
    // keeps no state between calls.
    return StockCheckService(ctx().database(), ctx().session, &ctx().notifier);
}

void StockCheckBillDialog::openNew()
{
    // A new bill is dated today.
    showBill(service().newBill(QDate::currentDate()));
}

void StockCheckBillDialog::openExisting(int checkId)
{
    showBill(service().load(checkId));
}

void StockCheckBillDialog::showBill(const StockCheckBill &bill)
{
    // m_bill is kept so that collect() can carry over the fields that no widget shows.
    m_bill = bill;
    m_code->setText(bill.code);
    m_paperCode->setText(bill.paperCode);
    m_title->setText(bill.title);
    // A bill without a valid date shows today's date.
    m_date->setDate(bill.checkDate.isValid() ? bill.checkDate : QDate::currentDate());
    showStorage(m_storage, ctx(), bill.storageId);
    // Called after the storage combo is filled, so the grid's StorageID column can show the
    // combo's names.
    showLineStorageNames();
    m_manager->setText(bill.manager);
    m_maker->setText(bill.userName);
    m_remark->setText(bill.remark);
    QList<BillLine> lines;
    for (const StockCheckLine &c : bill.lines) {
        BillLine line;
        line.detailId = c.checkDetailId;
        line.goodsId = c.goodsId;
        line.goodsName = c.goodsName;
        line.goodCode = c.goodCode;
        line.spec = c.spec;
        line.model = c.model;
        line.unitName = c.unitName;
        // Every line takes the bill's own storage.
        line.storageId = bill.storageId;
        line.unitPrice = c.price;
        line.remark = c.remark;
        line.produceDate = c.produceDate;
        line.periodOfValidity = c.periodOfValidity;
        line.batchNo = c.batchNo;
        line.extra.insert(kBatch, c.batchId);
        line.extra.insert(kBook, c.amount);
        // A count is inserted only when one exists, so an uncounted line stays blank and its
        // differences stay empty.
        if (c.checkAmount)
            line.extra.insert(kCounted, *c.checkAmount);
        lines.append(line);
    }
    lineModel()->setLines(lines);
    // Only a saved bill (id not 0) that is locked opens read-only; a new bill is always editable.
    setReadOnly(bill.id != 0 && bill.locked);
    // Runs after setReadOnly because linesChanged reads isReadOnly.
    linesChanged();
    // The dirty flag is cleared last, after all the loading steps.
    setDirty(false);
}

void StockCheckBillDialog::linesChanged()
{
    // The storage is fixed once goods of it are on the check.
    m_storage->setEnabled(!isReadOnly() && lineModel()->rowCount() == 0);
    // Uncounted lines add nothing to the total, and the result uses money decimals.
    m_balance->setText(formatNumber(lineModel()->sum(kBalance), ctx().decimals.money));
}

StockCheckBill StockCheckBillDialog::collect() const
{
    // Starts from m_bill, so the id, code, maker and lock state carry over, while the header
    // widgets and the grid lines replace the rest.
    StockCheckBill bill = m_bill;
    bill.paperCode = m_paperCode->text();
    bill.title = m_title->text();
    bill.checkDate = m_date->date();
    bill.storageId = m_storage->currentData().toInt();
    bill.manager = m_manager->text();
    bill.remark = m_remark->text();
    bill.lines.clear();
    for (const BillLine &line : lineModel()->lines())
        bill.lines.append(checkLineOf(line));
    return bill;
}

void StockCheckBillDialog::pickGoods()
{
    // Nothing happens while the bill is read-only; a chosen storage (id above 0) is required
    // first.
    if (isReadOnly())
        return;
    const int storage = m_storage->currentData().toInt();
    if (storage <= 0) {
        prompter().information(this, QStringLiteral("请先选择盘点仓库!"));
        return;
    }
    StockPickDialog::Options options;
    options.objectName = QStringLiteral("TFm_SelectStockRecord");
    options.title = QStringLiteral("选择库存记录");
    options.filterCaption = QStringLiteral("货品名称");
    options.withPrice = true;
    options.byBatch = ctx().session.IssueByBatchNo;
    // The picker statement depends on the storage, the typed filter text and the batch mode.
    options.statement = [storage, byBatch = options.byBatch](const QString &text) {
        return StockCheckService::pickerSql(storage, text, byBatch);
    };
    const QList<StockPick> picks = pickStock(ctx(), options, this, m_pickerHook);
    if (picks.isEmpty())
        return;
    // present holds each goodsId already on the bill and grows while picks are added. For example,
    // lines for goods 5 plus picks 5, 7, 7 append one line, for goods 7; in batch mode this means
    // only the first batch of a goods is taken.
    QSet<int> present;
    for (const BillLine &line : lineModel()->lines())
        present.insert(line.goodsId);
    QList<BillLine> lines = lineModel()->lines();
    const int first = int(lines.size());
    for (const StockPick &p : picks) {
        if (present.contains(p.goodsId))
            continue;
        present.insert(p.goodsId);
        BillLine line = billLineFromPick(p, storage, kBook);
        line.unitPrice = p.avePrice;
        line.batchNo = p.batchNo;
        line.extra.insert(kBatch, p.batchId);
        // The count starts at the picked stock amount, so a line left untouched shows no
        // difference.
        line.extra.insert(kCounted, p.amount);
        lines.append(line);
    }
    // One reset for a whole storage of goods.
    lineModel()->setLines(lines);
    // first is the index of the first appended line.
    focusLine(first);
    setDirty(true);
}

void StockCheckBillDialog::countBins()
{
    const int row = lineGrid()->currentRow();
    // Needs an editable bill and a current row inside the model.
    if (isReadOnly() || row < 0 || row >= lineModel()->rowCount())
        return;
    BillLine line = lineModel()->line(row);
    QString link = line.extra.value(kBinLink).toString();
    // A line without a link gets a new brace-less UUID. The link is written to the line only when
    // the dialog is accepted, so a cancelled dialog leaves the line unchanged.
    if (link.isEmpty())
        link = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The dialog receives the header storage, the goods, the link and the current count, which is
    // 0 when the line has no count.
    CheckBinDialog dialog(ctx(), m_storage->currentData().toInt(), line.goodsId, link,
                          line.extra.value(kCounted).toDouble(), prompter(), this);
    if (m_binHook)
        m_binHook(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    line.extra.insert(kBinLink, link);
    line.extra.insert(kBins, dialog.binText());
    lineModel()->setLine(row, line);
}

BillProblems StockCheckBillDialog::validateBill()
{
    return service().validate(collect());
}

void StockCheckBillDialog::showLineStorageNames()
{
    QHash<int, QString> names;
    for (int i = 0; i < m_storage->count(); ++i)
        names.insert(m_storage->itemData(i).toInt(), m_storage->itemText(i));
    lineModel()->setStorageNames(names);
}

int StockCheckBillDialog::storeBill()
{
    StockCheckBill stored;
    try {
        // The save uses today's date and the money decimals.
        stored = service().save(collect(), QDate::currentDate(), ctx().decimals.money);
    } catch (const StockCheckBookChangedError &e) {
        // Stock moved since the goods were picked: show the new books, the user checks and saves again.
        for (const StockCheckBookChange &change : e.changes()) {
            // change.line indexes the grid line. The line is converted, updated by change.apply,
            // and its book and count, if present, are written back.
            BillLine line = lineModel()->line(change.line);
            StockCheckLine counted = checkLineOf(line);
            change.apply(counted);
            line.extra.insert(kBook, counted.amount);
            if (counted.checkAmount)
                line.extra.insert(kCounted, *counted.checkAmount);
            lineModel()->setLine(change.line, line);
        }
        prompter().information(this, e.message());
        // Returning 0 reports that nothing was saved.
        return 0;
    }
    // A successful save reloads the dialog from the stored bill, which also clears the dirty flag.
    m_savedId = stored.id;
    showBill(stored);
    return stored.id;
}

void StockCheckBillDialog::reloadBill()
{
    // A bill that was never saved (id 0) is not reloaded.
    if (m_bill.id != 0)
        showBill(service().load(m_bill.id));
}

// Maps a field name to the widget that shows it. Any other name gives nullptr.
QWidget *StockCheckBillDialog::widgetForField(const QString &field)
{
    if (field == QLatin1String("Title"))
        return m_title;
    if (field == QLatin1String("StorageID"))
        return m_storage;
    if (field == QLatin1String("CheckDate"))
        return m_date;
    if (field == QLatin1String("Lines"))
        return lineGrid()->view();
    return nullptr;
}

int StockCheckBillDialog::headerStorageId() const
{
    // An empty combo or non-numeric item data gives 0.
    return m_storage->currentData().toInt();
}
