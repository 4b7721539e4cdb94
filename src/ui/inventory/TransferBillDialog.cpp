/*
 * Edits one warehouse transfer on the shared bill frame. showBill copies a TransferBill into the
 * header widgets and turns each TransferLine into a BillLine, and collect does the reverse,
 * starting from the stored bill so fields the form does not show carry over. Lines enter through
 * pickGoods, which queries the balances of the chosen source storage. linesChanged is wired to
 * every kind of line-model change and locks the source box while lines exist or the bill is
 * read-only. storeBill saves through TransferService and then redisplays the stored result.
 */
#include "TransferBillDialog.h"
#include "InventoryBillParts.h"
#include "app/AppContext.h"
#include "inventory/StockQueries.h"
#include "reports/BillPrintPreview.h"
#include "widgets/ShortageQuestions.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// Keys into BillLine::extra for the booked balance a line was picked against and the batch it
// draws from; both round-trip through showBill and collect.
const QString kBookAmount = QStringLiteral("BookAmount");
const QString kBatch = QStringLiteral("SourceBatch");

QList<BillColumn> lineColumns()
{
    // Columns given false as their third value are the fixed ones filled from the picked stock,
    // which leaves 调拨数量 and 备注 as the columns that can be typed into.
    return {{"RecID", "序号", false},           {"GoodsName", "商品名称", false}, {"GoodCode", "商品编码", false},
            {"Spec", "商品规格", false},         {"Model", "商品型号", false},     {"GoodsUnitName", "单位", false},
            {"BatchNo", "批号", false},          {"BookAmount", "数量", false},    {"Amount", "调拨数量"},
            {"Remark", "备注"}};
}
}

TransferBillDialog::TransferBillDialog(AppContext &ctx, QWidget *parent) : BillEditorFrame(ctx, lineColumns(), parent)
{
    setObjectName(QStringLiteral("TFm_GoodsMoveBill"));
    setWindowTitle(QStringLiteral("仓库调拨"));
    setTitle(QStringLiteral("仓库调拨单"));
    setFreeLineEntry(false);
    // The goods name column is hidden per user, by the same check the register window uses.
    if (StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID))
        lineGrid()->setColumnVisible(QStringLiteral("GoodsName"), false);
    // Lines name their source batch when the workstation issues by batch.
    lineGrid()->setColumnVisible(QStringLiteral("BatchNo"), ctx.session.IssueByBatchNo);
    QGridLayout *h = headerLayout();
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    m_code = billTextBox("Edt_MoveCode", 50, this);
    m_code->setReadOnly(true);
    m_paperCode = billTextBox("Edt_PaperCode", 50, this);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("Date_MoveDate"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("Cmb_SourceStorage"));
    m_dest = new QComboBox(this);
    m_dest->setObjectName(QStringLiteral("Cmb_DestStorage"));
    fillStorageBox(m_source, ctx);
    fillStorageBox(m_dest, ctx);
    h->addWidget(label(QStringLiteral("调拨单号")), 0, 0);
    h->addWidget(m_code, 0, 1);
    h->addWidget(label(QStringLiteral("原始单号")), 0, 2);
    h->addWidget(m_paperCode, 0, 3);
    h->addWidget(label(QStringLiteral("调拨日期")), 0, 4);
    h->addWidget(m_date, 0, 5);
    h->addWidget(label(QStringLiteral("源仓库")), 1, 0);
    h->addWidget(m_source, 1, 1);
    h->addWidget(label(QStringLiteral("目标仓库")), 1, 2);
    h->addWidget(m_dest, 1, 3);
    for (int column : {1, 3, 5})
        h->setColumnStretch(column, 1);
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
    // Only these widgets are registered as editable; the code and maker boxes are left out and
    // stay read-only.
    for (QWidget *w : std::initializer_list<QWidget *>{m_paperCode, m_date, m_source, m_dest, m_manager, m_remark})
        addEditable(w);
    // Printing previews by m_bill.id, which showBill refreshes after each save.
    setPrintHandler([this] { return m_bill.id; },
                    [this](int id) { PreviewBill(this, this->ctx(), BillPrintKind::Transfer, id, 0, prompter()); });
    // Edits, resets, inserted rows and removed rows all rerun linesChanged, so the source lock
    // follows the row count.
    connect(lineModel(), &BillLineModel::linesEdited, this, &TransferBillDialog::linesChanged);
    connect(lineModel(), &QAbstractItemModel::modelReset, this, &TransferBillDialog::linesChanged);
    connect(lineModel(), &QAbstractItemModel::rowsInserted, this, &TransferBillDialog::linesChanged);
    connect(lineModel(), &QAbstractItemModel::rowsRemoved, this, &TransferBillDialog::linesChanged);
}

// Built anew on each call from the context's database, session and notifier.
TransferService TransferBillDialog::service() const
{
    return TransferService(ctx().database(), ctx().session, &ctx().notifier);
}

void TransferBillDialog::openNew()
{
    showBill(service().newBill(QDate::currentDate()));
}

void TransferBillDialog::openExisting(int moveId)
{
    showBill(service().load(moveId));
}

void TransferBillDialog::showBill(const TransferBill &bill)
{
    m_bill = bill;
    m_code->setText(bill.code);
    m_paperCode->setText(bill.paperCode);
    // A bill without a valid date shows today, so collect then returns today's date.
    m_date->setDate(bill.moveDate.isValid() ? bill.moveDate : QDate::currentDate());
    showStorage(m_source, ctx(), bill.sourceId);
    showStorage(m_dest, ctx(), bill.destId);
    m_manager->setText(bill.manager);
    m_maker->setText(bill.userName);
    m_remark->setText(bill.remark);
    QList<BillLine> lines;
    for (const TransferLine &t : bill.lines) {
        BillLine line;
        line.detailId = t.moveDetailId;
        line.goodsId = t.goodsId;
        line.goodsName = t.goodsName;
        line.goodCode = t.goodCode;
        line.spec = t.spec;
        line.model = t.model;
        line.unitName = t.unitName;
        // Every line takes the bill's source storage, since the whole transfer moves out of that
        // one storage.
        line.storageId = bill.sourceId;
        line.amount = t.moveAmount;
        line.unitPrice = t.price;
        line.remark = t.remark;
        line.batchNo = t.batchNo;
        // The booked balance and batch id are kept in extra, as the frame's line has no fields of
        // its own for them.
        line.extra.insert(kBookAmount, t.amount);
        line.extra.insert(kBatch, t.batchId);
        lines.append(line);
    }
    lineModel()->setLines(lines);
    // Only a saved (nonzero id) and executed transfer opens read-only; a new bill is always
    // editable.
    setReadOnly(bill.id != 0 && bill.executed);
    // The lock is set after the lines and read-only state, and the form is marked clean last so
    // that loading does not count as an edit.
    linesChanged();
    setDirty(false);
}

void TransferBillDialog::linesChanged()
{
    // Lines move out of the source they were picked from.
    m_source->setEnabled(!isReadOnly() && lineModel()->rowCount() == 0);
}

TransferBill TransferBillDialog::collect() const
{
    // Starting from m_bill keeps the id, code, user and executed state, which the form cannot
    // change.
    TransferBill bill = m_bill;
    bill.paperCode = m_paperCode->text();
    bill.moveDate = m_date->date();
    bill.sourceId = m_source->currentData().toInt();
    bill.destId = m_dest->currentData().toInt();
    bill.manager = m_manager->text();
    bill.remark = m_remark->text();
    bill.lines.clear();
    for (const BillLine &line : lineModel()->lines()) {
        TransferLine t;
        t.moveDetailId = line.detailId;
        t.goodsId = line.goodsId;
        // A line without these extra values yields 0 for the balance and the batch.
        t.amount = line.extra.value(kBookAmount).toDouble();
        t.moveAmount = line.amount;
        t.remark = line.remark;
        t.goodsName = line.goodsName;
        t.batchId = line.extra.value(kBatch).toInt();
        bill.lines.append(t);
    }
    return bill;
}

void TransferBillDialog::pickGoods()
{
    if (isReadOnly())
        return;
    // With no storage selected the current data converts to 0, so the user is asked to choose a
    // source first.
    const int source = m_source->currentData().toInt();
    if (source <= 0) {
        prompter().information(this, QStringLiteral("请先选择源仓库"));
        return;
    }
    StockPickDialog::Options options;
    options.objectName = QStringLiteral("TFm_SelectMoveRecord");
    options.title = QStringLiteral("选择要调拨的记录");
    options.filterCaption = QStringLiteral("商品名称或编码");
    options.byBatch = ctx().session.IssueByBatchNo;
    // Source and byBatch are captured by value, so every filter query of this picker stays on the
    // storage chosen when it opened.
    options.statement = [source, byBatch = options.byBatch](const QString &text) {
        return TransferService::pickerSql(source, text, byBatch);
    };
    QList<BillLine> lines;
    for (const StockPick &p : pickStock(ctx(), options, this, m_pickerHook)) {
        // The line is built against the source storage, with the picked balance stored under
        // kBookAmount.
        BillLine line = billLineFromPick(p, source, kBookAmount);
        line.batchNo = p.batchNo;
        line.extra.insert(kBatch, p.batchId);
        lines << line;
    }
    appendPickedLines(lines);
    setDirty(true);
}

BillProblems TransferBillDialog::validateBill()
{
    return service().validate(collect());
}

int TransferBillDialog::storeBill()
{
    TransferService s = service();
    // The rules, including stockLimit, are read from the ini settings on each save.
    const TransferRules rules = s.rules(ctx().ini());
    const TransferBill bill = collect();
    // With the stock limit on the save refuses a shortage; otherwise the user is asked.
    const std::optional<TransferBill> stored = saveAskingShortages(
        prompter(), this, rules.stockLimit ? QList<StockShortage>{} : s.shortages(bill),
        [&](const QList<StockShortage> &agreed) { return s.save(bill, QDate::currentDate(), rules, agreed); });
    if (!stored)
        return 0;
    // The stored bill is redisplayed so its assigned id and code appear and later saves update it.
    m_savedId = stored->id;
    showBill(*stored);
    return stored->id;
}

void TransferBillDialog::reloadBill()
{
    // A bill that was never saved has id 0 and nothing to reload.
    if (m_bill.id != 0)
        showBill(service().load(m_bill.id));
}

// Maps the field names used by validation problems to the widget to focus; unknown names give
// nullptr.
QWidget *TransferBillDialog::widgetForField(const QString &field)
{
    if (field == QLatin1String("SourceStorageID"))
        return m_source;
    if (field == QLatin1String("DestStorageID"))
        return m_dest;
    if (field == QLatin1String("MoveDate"))
        return m_date;
    if (field == QLatin1String("Lines"))
        return lineGrid()->view();
    return nullptr;
}

// The frame's header storage is the source storage.
int TransferBillDialog::headerStorageId() const
{
    return m_source->currentData().toInt();
}
