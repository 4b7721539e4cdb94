/*
 * Edits one stock-out bill on the shared bill editor frame: header fields, footer money and people
 * fields, and the line grid. openNew and openExisting get a bill from the service and call prepare
 * with its shipment type, which sets the title, counterpart label, pickers, choices and allowed
 * storages. They then call showBill to fill the widgets, and collect reads the widgets back for
 * validateBill and storeBill. The menu pickers, the print-unit picker and line editing do nothing
 * while the bill is read-only. Every sub-dialog runs through runDialog, so m_dialogHook sees it
 * first.
 */
#include "ShipmentBillDialog.h"
#include "reports/BillPrintPreview.h"
#include "FormulaPicker.h"
#include "GoodsUnitPicker.h"
#include "ShipmentGoodsPicker.h"
#include "app/AppContext.h"
#include "data/NumberEntry.h"
#include "data/TextHelpers.h"
#include "documents/GoodsLookup.h"
#include "stockout/ShipmentFormulas.h"
#include "stockout/ShipmentLists.h"
#include "widgets/BarCodeConfirmDialog.h"
#include "widgets/CounterpartField.h"
#include "widgets/DataGrid.h"
#include "widgets/GoodsPopupDialog.h"
#include "widgets/ShortStockDelegate.h"
#include "widgets/GuardedSlot.h"
#include "widgets/ShortageQuestions.h"
#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Field names and captions of the line grid; a double-click in the SubUnitName column opens the
// print-unit picker.
QList<BillColumn> lineColumns()
{
    return {{"RecID", "序号", false}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
            {"Model", "商品型号"}, {"GoodsUnitName", "单位", false}, {"Amount", "数量"}, {"UnitPrice", "单价"},
            {"TotalPrice", "总价", false}, {"PNs", "串号"}, {"DeliverPrice", "送货价格"}, {"StorageID", "出货仓库", false},
            {"BarCode", "条形码"}, {"Color", "颜色", false}, {"ProducingArea", "产地"}, {"Remark", "备注"},
            {"SubUnitName", "打印单位", false}};
}
}

ShipmentBillDialog::ShipmentBillDialog(AppContext &ctx, ShipmentHooks hooks, QWidget *parent)
    : BillEditorFrame(ctx, lineColumns(), parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("TFm_ShipmentBill"));
    setWindowTitle(QStringLiteral("出库登记"));
    setTitle(QStringLiteral("出库单"));
    setBarCodeHint(QStringLiteral("(输入条形码可快速出库)"));
    QGridLayout *h = headerLayout();
    auto label = [this](const QString &text) { return new QLabel(text, this); };

    m_code = makeLineEdit("Edt_ShipmentBillCode", 50);
    m_code->setReadOnly(true);
    m_paperCode = makeLineEdit("Edt_PaperCode", 50);
    m_date = makeDateEdit("Date_ShipmentDate");
    m_customerLabel = label(QStringLiteral("客户"));
    m_customer = new CounterpartField(this);
    m_customer->edit()->setObjectName(QStringLiteral("Edt_CustomerName"));
    m_customer->button()->setObjectName(QStringLiteral("Btn_Customer"));
    m_address = makeLineEdit("Edt_DeliverAddress", 180);
    m_deliverCorp = makeLineEdit("Edt_DeliverCorp", 120);
    m_invoiceNo = makeLineEdit("Edt_InvoiceNo", 50);
    const std::pair<QWidget *, QWidget *> header[] = {
        {label(QStringLiteral("出库单号")), m_code}, {label(QStringLiteral("原始单号")), m_paperCode},
        {label(QStringLiteral("出货日期")), m_date}, {m_customerLabel, m_customer},
        {label(QStringLiteral("送货地址")), m_address}, {label(QStringLiteral("收货单位")), m_deliverCorp},
        {label(QStringLiteral("参考号码")), m_invoiceNo}};
    // Three caption and field pairs go on each row: cell c lands in row c/3, with its caption in
    // column (c%3)*2 and its field one column to the right. So cell 4 (送货地址) goes to row 1,
    // columns 2 and 3, and cell 6 starts row 2.
    int cell = 0;
    for (const auto &[caption, field] : header) {
        h->addWidget(caption, cell / 3, (cell % 3) * 2);
        h->addWidget(field, cell / 3, (cell % 3) * 2 + 1);
        ++cell;
    }
    // Only the field columns stretch; captions keep their natural width.
    for (int column : {1, 3, 5})
        h->setColumnStretch(column, 1);

    // 应收 is read-only because updateShouldReceive fills it from the lines.
    m_shouldReceive = makeLineEdit("Edt_ShouldReceive", 0);
    m_shouldReceive->setReadOnly(true);
    m_realReceive = makeLineEdit("Edt_RealReceive", 0);
    for (QLineEdit *money : {m_shouldReceive, m_realReceive})
        money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_manager = makeLineEdit("Edt_Manager", 20);
    m_makeBillMan = makeLineEdit("Edt_MakeBillMan", 20);
    m_makeBillMan->setReadOnly(true);
    m_examMan = makeLineEdit("Edt_ExamMan", 50);
    m_remark = makeLineEdit("Edt_Remark", 255);
    // Printing previews the bill under whatever id it holds at that moment.
    setPrintHandler([this] { return m_bill.id; },
                    [this](int id) { PreviewBill(this, this->ctx(), BillPrintKind::StockOut, id, 0, prompter()); });
    setFooterFields({{QStringLiteral("应收"), m_shouldReceive}, {QStringLiteral("实收"), m_realReceive},
                     {QStringLiteral("经办人"), m_manager}, {QStringLiteral("制单人"), m_makeBillMan}, {QStringLiteral("审核人"), m_examMan}},
                    m_remark);

    // 应收, 制单人 and the remark are not registered here; remark edits mark the bill changed through
    // their own connection.
    for (QWidget *w : std::initializer_list<QWidget *>{m_paperCode, m_date, m_customer->edit(), m_customer->button(), m_address,
                                                       m_deliverCorp, m_invoiceNo, m_realReceive, m_manager, m_examMan})
        addEditable(w);
    connect(m_remark, &QLineEdit::textEdited, this, [this] { setDirty(true); });
    // A typed counterpart goes straight into m_bill and marks the bill changed.
    connect(m_customer, &CounterpartField::edited, this, [this](int id, const QString &name) {
        m_bill.customerId = id;
        m_bill.customerName = name;
        setDirty(true);
    });
    // After a pick the choices are read again for the bill's shipment type, and then an empty
    // address is filled from the partner.
    connect(m_customer, &CounterpartField::picked, this, GuardedSlot(this, [this] {
        m_customer->setChoices(ShipmentLists::counterparts(this->ctx().database(), m_bill.shipmentTypeId));
        fillAddress();
    }));
    connect(m_customer->edit(), &QLineEdit::editingFinished, this, GuardedSlot(this, &ShipmentBillDialog::fillAddress));

    auto *inStock = new QAction(QStringLiteral("选择库存商品"), this);
    inStock->setObjectName(QStringLiteral("N_SelectInStock"));
    auto *formula = new QAction(QStringLiteral("按配方选择"), this);
    formula->setObjectName(QStringLiteral("N_SelectFormula"));
    auto *allGoods = new QAction(QStringLiteral("选择无库存商品"), this);
    allGoods->setObjectName(QStringLiteral("N_SelectAllGoods"));
    addSelectMenu({inStock, formula, allGoods});
    // Both goods menus share one picker: true lists goods with stock, false also lists goods
    // without.
    connect(inStock, &QAction::triggered, this, GuardedSlot(this, [this] { pickGoodsInStock(true); }));
    connect(allGoods, &QAction::triggered, this, GuardedSlot(this, [this] { pickGoodsInStock(false); }));
    connect(formula, &QAction::triggered, this, GuardedSlot(this, &ShipmentBillDialog::pickFromFormula));
    // Double-clicks in other columns are ignored here.
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (lineModel()->fieldOf(index.column()) == QLatin1String("SubUnitName"))
            RunGuarded(this, prompter(), [this] { pickPrintUnit(); });
    });
    // 应收 is recomputed on line edits and when showBill resets the lines.
    connect(lineModel(), &BillLineModel::linesEdited, this, &ShipmentBillDialog::updateShouldReceive);
    connect(lineModel(), &QAbstractItemModel::modelReset, this, &ShipmentBillDialog::updateShouldReceive);
    lineGrid()->setColumnVisible(QStringLiteral("Model"), false);
}

// A new service is built on each call from the current database, session and notifier. rules()
// goes through it and reads the ini and decimals each time.
ShipmentBillService ShipmentBillDialog::service() const
{
    return ShipmentBillService(ctx().database(), ctx().session, &ctx().notifier);
}

ShipmentRules ShipmentBillDialog::rules() const
{
    return service().rules(ctx().ini(), ctx().decimals);
}

ShipmentGoodsScope ShipmentBillDialog::scope(bool inStock) const
{
    return {inStock, rules().stockLimit, m_storages};
}

// Every sub-dialog goes through here, so the hook can inspect or drive it before exec.
int ShipmentBillDialog::runDialog(QDialog &dialog)
{
    if (m_dialogHook)
        m_dialogHook(&dialog);
    return dialog.exec();
}

// Must run before showBill, which builds its storage list from the m_storages set here.
void ShipmentBillDialog::prepare(int shipmentTypeId)
{
    setTitle(ShipmentKinds::title(shipmentTypeId));
    m_customerLabel->setText(ShipmentKinds::counterpartLabel(shipmentTypeId));
    const bool department = ShipmentKinds::counterpartIsDepartment(shipmentTypeId);
    // Department kinds use the department picker and creator; the other kinds use the partner
    // ones.
    const CounterpartPicker picker = department ? m_hooks.selectDepartment : m_hooks.selectPartner;
    m_customer->setPicker(fieldPicker(picker, this, shipmentTypeId));
    setCounterpartRule(m_customer, ShipmentKinds::counterpartScope(shipmentTypeId),
                       frameCreator(department ? m_hooks.createDepartment : m_hooks.createPartner, this, shipmentTypeId));
    setQuickAddGoods(m_hooks.quickAddGoods);
    Database &db = ctx().database();
    m_customer->setChoices(ShipmentLists::counterparts(db, shipmentTypeId));
    // The grid's storage choices are limited to those the rules allow.
    m_storages = rules().allowedStorages;
    setLineStorages(StockInLists::storages(db, m_storages));
}

void ShipmentBillDialog::openNew(int shipmentTypeId)
{
    const ShipmentBill bill = service().newBill(shipmentTypeId, QDate::currentDate());
    // prepare takes the type from the returned bill.
    prepare(bill.shipmentTypeId);
    showBill(bill);
}

void ShipmentBillDialog::openExisting(int shipmentBillId)
{
    const ShipmentBill bill = service().load(shipmentBillId);
    prepare(bill.shipmentTypeId);
    showBill(bill);
}

void ShipmentBillDialog::showBill(const ShipmentBill &bill)
{
    m_bill = bill;
    m_code->setText(bill.code);
    m_paperCode->setText(bill.paperCode);
    // A bill without a valid date shows today's date.
    m_date->setDate(bill.shipmentDate.isValid() ? bill.shipmentDate : QDate::currentDate());
    m_customer->setCounterpart(bill.customerId, bill.customerName);
    m_address->setText(bill.deliverAddress);
    m_deliverCorp->setText(bill.deliverCorp);
    m_invoiceNo->setText(bill.invoiceNo);
    m_realReceive->setText(plainText(bill.realReceive, ctx().decimals.money));
    m_manager->setText(bill.manager);
    m_makeBillMan->setText(bill.userName);
    m_examMan->setText(bill.examMan);
    m_remark->setText(bill.remark);
    // Storages of old lines outside the user's list still show their names.
    QList<int> storages = m_storages;
    // For example, allowed storages 1 and 2 with an old line in storage 5 give the list 1, 2, 5.
    for (const BillLine &line : bill.lines) {
        if (!storages.contains(line.storageId))
            storages << line.storageId;
    }
    setLineStorages(StockInLists::storages(ctx().database(), storages));
    lineModel()->setLines(bill.lines);
    // A bill not yet stored (id 0) is always editable; a stored one follows isReadOnly.
    setReadOnly(bill.id != 0 && bill.isReadOnly());
    // A freshly shown bill counts as unchanged.
    setDirty(false);
}

ShipmentBill ShipmentBillDialog::collect() const
{
    // Starting from m_bill keeps fields that have no widget, such as the id, type, code and user
    // name.
    ShipmentBill bill = m_bill;
    bill.paperCode = m_paperCode->text();
    bill.shipmentDate = m_date->date();
    bill.customerId = m_customer->id();
    bill.customerName = m_customer->name();
    bill.deliverAddress = m_address->text();
    bill.deliverCorp = m_deliverCorp->text();
    bill.invoiceNo = m_invoiceNo->text();
    bill.realReceive = typedNumber(m_realReceive->text());
    bill.manager = m_manager->text();
    bill.examMan = m_examMan->text();
    bill.remark = m_remark->text();
    bill.lines = lineModel()->lines();
    // 应收 is taken from the lines, not from its read-only box.
    bill.shouldReceive = bill.linesTotal();
    return bill;
}

// Sets the counterpart in both m_bill and the field, marks the bill changed, and may fill the
// address.
void ShipmentBillDialog::setCounterpart(int id, const QString &name)
{
    m_bill.customerId = id;
    m_bill.customerName = name;
    m_customer->setCounterpart(id, name);
    setDirty(true);
    fillAddress();
}

void ShipmentBillDialog::fillAddress()
{
    // A partner's address fills an empty 送货地址 only; departments have none.
    if (ShipmentKinds::counterpartIsDepartment(m_bill.shipmentTypeId) || m_customer->id() <= 0 || !m_address->text().isEmpty())
        return;
    try {
        // On a database error the message is shown and the address stays empty.
        m_address->setText(ShipmentLists::partnerAddress(ctx().database(), m_customer->id()));
    } catch (const DbError &e) {
        prompter().error(this, e.message());
    }
}

void ShipmentBillDialog::updateShouldReceive()
{
    // The sum of the TotalPrice column, formatted to the money decimals.
    m_shouldReceive->setText(formatNumber(lineModel()->sum(QStringLiteral("TotalPrice")), ctx().decimals.money));
}

void ShipmentBillDialog::pickGoods()
{
    // The plain goods pick uses the in-stock picker.
    pickGoodsInStock(true);
}

void ShipmentBillDialog::pickGoodsInStock(bool inStock)
{
    if (isReadOnly())
        return;
    // The grid's storage names are handed to the picker for display.
    QHash<int, QString> names;
    for (const auto &[id, name] : lineStorages())
        names.insert(id, name);
    ShipmentGoodsPicker picker(ctx(), scope(inStock), m_hooks.quickAddGoods, names, rules().stockLimit, prompter(), this);
    // The hook also reaches the picker's own confirmation dialogs.
    if (m_dialogHook)
        picker.setConfirmHook(m_dialogHook);
    if (runDialog(picker) == QDialog::Accepted)
        appendPickedLines(picker.chosenLines());
}

void ShipmentBillDialog::pickFromFormula()
{
    if (isReadOnly())
        return;
    const QString refusal = ShipmentFormulas::refusal(ctx().database(), ctx().session);
    // A non-empty refusal is shown, and the formula picker never opens.
    if (!refusal.isEmpty()) {
        prompter().information(this, refusal);
        return;
    }
    FormulaPicker picker(ctx(), m_storages, this);
    picker.setPrompter(prompter());
    if (runDialog(picker) != QDialog::Accepted)
        return;
    // Lines are added even when some components were left out; the message about those components
    // follows.
    appendPickedLines(picker.lines());
    if (!picker.leftOutMessage().isEmpty())
        prompter().information(this, picker.leftOutMessage());
}

void ShipmentBillDialog::pickPrintUnit()
{
    const int row = lineGrid()->currentRow();
    if (isReadOnly() || row < 0)
        return;
    GoodsUnitPicker picker(ctx(), this);
    // An empty unit name, as from an empty list, leaves the line untouched.
    if (runDialog(picker) != QDialog::Accepted || picker.chosen().isEmpty())
        return;
    BillLine line = lineModel()->line(row);
    // The unit goes into the line's extra fields under SubUnitName, and the row is replaced.
    line.extra.insert(ShipmentLine::SubUnitName, picker.chosen());
    lineModel()->setLine(row, line);
}

void ShipmentBillDialog::editLine()
{
    const int row = lineGrid()->currentRow();
    if (isReadOnly() || row < 0)
        return;
    BillLine line = lineModel()->line(row);
    // The stock the stored bill issued comes back when it is saved again; the bill's other lines
    // of the same goods and storage take their share of it.
    double held = ShipmentGoods(ctx().database()).issuedByBill(m_bill.id, line.goodsId, line.storageId);
    // Example: if the stored bill issued 10 of these goods from this storage and another line of
    // the same goods and storage holds 4, then 6 is passed to confirmIssue as held.
    for (int other = 0; other < lineModel()->rowCount(); ++other) {
        const BillLine otherLine = lineModel()->line(other);
        if (other != row && otherLine.goodsId == line.goodsId && otherLine.storageId == line.storageId)
            held -= otherLine.amount;
    }
    // The row is replaced only when confirmIssue returns true.
    if (confirmIssue(ctx(), line, nullptr, rules().stockLimit, prompter(), this, [this](QDialog &d) { return runDialog(d); }, held))
        lineModel()->setLine(row, line);
}

std::optional<BillLine> ShipmentBillDialog::confirmScan(const GoodsRow &goods)
{
    const ShipmentGoods stock(ctx().database());
    // Only the allowed storages that hold stock of the goods are offered.
    const QList<StorageStock> held = stock.storagesWithStock(goods.goodsId, m_storages);
    if (held.isEmpty())
        return std::nullopt;    // no stock of the goods in the user's storages: nothing happens
    QList<std::pair<int, QString>> storages;
    QHash<int, double> amounts;
    for (const StorageStock &s : held) {
        storages.append({s.storageId, s.storageName});
        amounts.insert(s.storageId, s.amount);
    }
    // The first storage with stock is preselected; the per-storage amounts and the sale price go
    // to the dialog.
    BarCodeConfirmDialog dialog(goods, held.first().storageId, storages, ctx().decimals, this);
    const double price = stock.salePrice(goods.goodsId);
    dialog.makeIssue(amounts, price);
    if (runDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    BillLine line = dialog.line();
    // The deliver price starts out equal to the confirmed unit price.
    line.extra.insert(ShipmentLine::DeliverPrice, line.unitPrice);
    return line;
}

void ShipmentBillDialog::pickGoodsForLine(int row, const QString &text)
{
    // Rows outside the grid are ignored.
    if (row < 0 || row >= lineModel()->rowCount())
        return;
    // One row per goods and storage with stock.
    const ShipmentGoodsScope stock{true, true, m_storages};
    Database &db = ctx().database();
    GoodsPopupDialog popup(ctx(), text, objectName(), this,
                           [&db, stock](const QString &key) { return ShipmentGoods(db).search(key, stock); });
    popup.grid()->model()->setCaption(QStringLiteral("StorageName"), QStringLiteral("所在仓库"));
    popup.grid()->model()->setCaption(QStringLiteral("Amount"), QStringLiteral("库存数量"));
    // Amount cells go through ShortStockDelegate, whose parent is the popup's view.
    popup.grid()->view()->setItemDelegate(new ShortStockDelegate(QStringLiteral("Amount"), popup.grid()->view()));
    // The popup opens below the edited row's cell.
    popup.placeBelow(lineCellRect(row));
    // Taking a row replaces that line's goods with a line for the chosen storage and moves the
    // cursor past GoodsName.
    popup.setTakeHandler([this, row, &db](const GoodsRow &goods, int storageId) {
        setLineGoods(row, ShipmentGoods(db).lineFor(goods, storageId));
        lineGrid()->view()->advanceAfterPopup(row, QStringLiteral("GoodsName"));
    });
    runDialog(popup);
}

BillProblems ShipmentBillDialog::validateBill()
{
    // Checks the bill as collect() builds it, against the current rules.
    return service().validate(collect(), rules());
}

int ShipmentBillDialog::storeBill()
{
    ShipmentBillService s = service();
    const ShipmentRules r = rules();
    const ShipmentBill bill = collect();
    // Shortages are worked out first. saveAskingShortages asks about them and passes the agreed
    // ones to save; if no bill is stored, 0 is returned.
    const std::optional<ShipmentBill> stored = saveAskingShortages(
        prompter(), this, s.shortages(bill, r), [&](const QList<StockShortage> &agreed) { return s.save(bill, r, QDate::currentDate(), agreed); });
    if (!stored)
        return 0;
    // The stored bill is shown again, so the widgets reflect what was saved and the bill counts as
    // unchanged.
    m_savedId = stored->id;
    showBill(*stored);
    return stored->id;
}

void ShipmentBillDialog::reloadBill()
{
    // Only a stored bill (non-zero id) is reloaded.
    if (m_bill.id != 0)
        showBill(service().load(m_bill.id));
}

// Maps a field name from the bill's problems to its widget; unknown names give nullptr.
QWidget *ShipmentBillDialog::widgetForField(const QString &field)
{
    if (field == QLatin1String("CustomerName"))
        return m_customer->edit();
    if (field == QLatin1String("ShipmentDate"))
        return m_date;
    if (field == QLatin1String("RealReceive"))
        return m_realReceive;
    if (field == QLatin1String("Lines"))
        return lineGrid()->view();
    return nullptr;
}
