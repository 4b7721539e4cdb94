/*
 * Edits one stock-in bill on the shared bill editor frame. The constructor lays out the header and
 * footer fields and ties edits to the dirty flag. prepare sets the kind-specific title,
 * counterpart source and storage list, and showBill copies a StockInBill into the widgets. collect
 * reads the widgets back over m_bill, and storeBill saves through StockInBillService, asking about
 * each serial already in stock and retrying until the save succeeds or a question is declined.
 * m_bill holds the last shown bill and keeps values no widget shows, such as the bill key, the
 * kind and the provider key.
 */
#include "StockInBillDialog.h"
#include "reports/BillPrintPreview.h"
#include "app/AppContext.h"
#include "data/NumberEntry.h"
#include "data/TextHelpers.h"
#include "documents/SerialStock.h"
#include "widgets/CounterpartField.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QList<BillColumn> lineColumns()
{
    // What is typed on every line (storage, quantity, price) sits next to the goods.
    return {{"RecID", "序号", false}, {"GoodsName", "商品名称"}, {"GoodCode", "商品编码"}, {"Spec", "商品规格"},
            {"Model", "商品型号"}, {"GoodsUnitName", "单位", false}, {"StorageID", "收入仓库"}, {"Amount", "数量"},
            {"UnitPrice", "单价"}, {"TotalPrice", "总价", false}, {"PNs", "串号"}, {"ProduceDate", "生产日期"},
            {"PeriodOfValidity", "有效期止"}, {"Color", "颜色", false}, {"StockAmount", "已有库存", false},
            {"ProducingArea", "产地"}, {"BarCode", "条形码"}, {"Remark", "备注"}};
}
}

StockInBillDialog::StockInBillDialog(AppContext &ctx, StockInHooks hooks, QWidget *parent)
    : BillEditorFrame(ctx, lineColumns(), parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("TFm_DepostingBill"));
    setWindowTitle(QStringLiteral("入库单"));
    QGridLayout *h = headerLayout();
    auto label = [this](const QString &text) { return new QLabel(text, this); };

    // The code is only ever filled from the new or loaded bill, never typed.
    m_code = makeLineEdit("Edt_StockBillCode", 30);
    m_code->setReadOnly(true);
    m_paperCode = makeLineEdit("Edt_PaperCode", 50);
    m_date = makeDateEdit("Date_StockDate");
    h->addWidget(label(QStringLiteral("入库单号")), 0, 0);
    h->addWidget(m_code, 0, 1);
    h->addWidget(label(QStringLiteral("原始单号")), 0, 2);
    h->addWidget(m_paperCode, 0, 3);
    h->addWidget(label(QStringLiteral("收货日期")), 0, 4);
    h->addWidget(m_date, 0, 5);

    m_providerLabel = label(QString());
    m_provider = new CounterpartField(this);
    m_provider->edit()->setObjectName(QStringLiteral("Edt_Provider"));
    m_provider->button()->setObjectName(QStringLiteral("Btn_Provider"));
    m_deliverBillNo = makeLineEdit("Edt_DeliverBillNo", 50);
    m_storage = new QComboBox(this);
    m_storage->setObjectName(QStringLiteral("Cmb_Storage"));
    h->addWidget(m_providerLabel, 1, 0);
    h->addWidget(m_provider, 1, 1);
    h->addWidget(label(QStringLiteral("送货单号")), 1, 2);
    h->addWidget(m_deliverBillNo, 1, 3);
    h->addWidget(label(QStringLiteral("收货仓库")), 1, 4);
    h->addWidget(m_storage, 1, 5);
    // Only the field columns stretch, so the labels in columns 0, 2 and 4 keep their width.
    for (int column : {1, 3, 5})
        h->setColumnStretch(column, 1);

    // Read-only because updateShouldPay fills it from the sum of the lines' TotalPrice.
    m_shouldPay = makeLineEdit("Edt_ShouldPay", 0);
    m_shouldPay->setReadOnly(true);
    m_realPay = makeLineEdit("Edt_RealPay", 0);
    for (QLineEdit *money : {m_shouldPay, m_realPay})
        money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_manager = makeLineEdit("Edt_Manager", 50);
    m_makeBillMan = makeLineEdit("Edt_MakeBillMan", 50);
    m_examMan = makeLineEdit("Edt_ExamMan", 50);
    m_remark = makeLineEdit("Edt_Remark", 255);
    // Printing takes the key from m_bill, so it prints the last shown or saved bill, not unsaved
    // edits; a bill never saved gives key 0.
    setPrintHandler([this] { return m_bill.id; },
                    [this](int id) { PreviewBill(this, this->ctx(), BillPrintKind::StockIn, id, 0, prompter()); });
    setFooterFields({{QStringLiteral("应付"), m_shouldPay}, {QStringLiteral("实付"), m_realPay}, {QStringLiteral("经办人"), m_manager},
                     {QStringLiteral("制单人"), m_makeBillMan}, {QStringLiteral("审核人"), m_examMan}},
                    m_remark);

    // These widgets are registered with the frame as editable; the code, should-pay and remark
    // fields are not in the list.
    for (QWidget *w : std::initializer_list<QWidget *>{m_paperCode, m_date, m_provider->edit(), m_provider->button(), m_deliverBillNo,
                                                       m_storage, m_realPay, m_manager, m_makeBillMan, m_examMan})
        addEditable(w);
    // The remark stays open on a final bill, so it counts as a change without being disabled.
    connect(m_remark, &QLineEdit::textEdited, this, [this] { setDirty(true); });
    // Switching the header storage shows or hides the line storage column.
    connect(m_storage, &QComboBox::currentIndexChanged, this, &StockInBillDialog::storageChanged);
    // The key has to land in m_bill here, because collect takes providerId only from m_bill and
    // reads just the name from the field.
    connect(m_provider, &CounterpartField::edited, this, [this](int id, const QString &name) {
        m_bill.providerId = id;
        m_bill.providerName = name;
        setDirty(true);
    });
    // A partner just created in the selection window joins the drop-down.
    connect(m_provider, &CounterpartField::picked, this,
            [this] { m_provider->setChoices(StockInLists::counterparts(this->ctx().database(), m_bill.stockTypeId)); });
    // Line edits and model resets both recompute the should-pay figure.
    connect(lineModel(), &BillLineModel::linesEdited, this, &StockInBillDialog::updateShouldPay);
    connect(lineModel(), &QAbstractItemModel::modelReset, this, &StockInBillDialog::updateShouldPay);
    // The model column starts hidden.
    lineGrid()->setColumnVisible(QStringLiteral("Model"), false);
}

// Built anew on each call over the current database, session and notifier.
StockInBillService StockInBillDialog::service() const
{
    return StockInBillService(ctx().database(), ctx().session, &ctx().notifier);
}

// Must run before showBill: it sets up the counterpart source and the storage list that showBill
// selects from.
void StockInBillDialog::prepare(int stockTypeId)
{
    setTitle(StockInKinds::title(stockTypeId));
    m_providerLabel->setText(StockInKinds::counterpartLabel(stockTypeId));
    const bool department = StockInKinds::counterpartIsDepartment(stockTypeId);
    // Department kinds use the department hooks, the others the partner hooks; an empty hook
    // yields an empty picker or creator.
    const CounterpartPicker picker = department ? m_hooks.selectDepartment : m_hooks.selectPartner;
    m_provider->setPicker(fieldPicker(picker, this, stockTypeId));
    setCounterpartRule(m_provider, StockInKinds::counterpartScope(stockTypeId),
                       frameCreator(department ? m_hooks.createDepartment : m_hooks.createPartner, this, stockTypeId));
    setQuickAddGoods(m_hooks.quickAddGoods);

    Database &db = ctx().database();
    m_provider->setChoices(StockInLists::counterparts(db, stockTypeId));

    // A user with one storage never sees "多个仓库".
    const KeyedNames storages = StockInLists::storages(db, service().allowedStorages());
    setLineStorages(storages);
    // Blocking signals keeps storageChanged from firing for each item while the list is rebuilt.
    const QSignalBlocker block(m_storage);
    m_storage->clear();
    for (const auto &[id, name] : storages)
        m_storage->addItem(name, id);
    // Example: two allowed storages give three items, the last carrying SeveralStorages; a single
    // storage gives just that item.
    if (storages.size() > 1)
        m_storage->addItem(QStringLiteral("多个仓库"), StockInKinds::SeveralStorages);
}

void StockInBillDialog::openNew(int stockTypeId)
{
    prepare(stockTypeId);
    // A new bill starts dated today.
    showBill(service().newBill(stockTypeId, QDate::currentDate()));
}

void StockInBillDialog::openExisting(int stockBillId)
{
    // The bill is loaded first because its kind decides what prepare sets up.
    const StockInBill bill = service().load(stockBillId);
    prepare(bill.stockTypeId);
    showBill(bill);
}

void StockInBillDialog::showBill(const StockInBill &bill)
{
    m_bill = bill;
    m_code->setText(bill.code);
    m_paperCode->setText(bill.paperCode);
    // A bill without a valid date shows today, which collect then saves.
    m_date->setDate(bill.stockDate.isValid() ? bill.stockDate : QDate::currentDate());
    m_provider->setCounterpart(bill.providerId, bill.providerName);
    m_deliverBillNo->setText(bill.deliverBillNo);
    {
        const QSignalBlocker block(m_storage);
        // findData gives -1 when the bill's storage is not in the allowed list; with storage 0,
        // the -1 stays and nothing is selected.
        int index = m_storage->findData(bill.storageId);
        if (index < 0 && bill.storageId != 0) {
            // A storage the user may not use stays visible on an old bill.
            const KeyedNames names = StockInLists::storages(ctx().database(), {bill.storageId});
            // Falls back to the number as text when the name lookup returns nothing.
            m_storage->addItem(names.isEmpty() ? QString::number(bill.storageId) : names.first().second, bill.storageId);
            index = m_storage->count() - 1;
        }
        m_storage->setCurrentIndex(index);
    }
    m_realPay->setText(plainText(bill.realPay, ctx().decimals.money));
    m_manager->setText(bill.manager);
    m_makeBillMan->setText(bill.makeBillMan);
    m_examMan->setText(bill.examMan);
    m_remark->setText(bill.remark);
    lineModel()->setLines(bill.lines);
    // Called directly because the storage box's signals were blocked above.
    storageChanged();
    // A new bill (key 0) is always editable; a stored one follows isReadOnly.
    setReadOnly(bill.id != 0 && bill.isReadOnly());
    // Filling the widgets counts as no change.
    setDirty(false);
}

StockInBill StockInBillDialog::collect() const
{
    // Starts from m_bill so values without a widget, such as the key, kind and providerId, carry
    // over.
    StockInBill bill = m_bill;
    bill.paperCode = m_paperCode->text();
    bill.stockDate = m_date->date();
    bill.providerName = m_provider->name();
    bill.deliverBillNo = m_deliverBillNo->text();
    // No selection (index -1) is saved as storage 0.
    bill.storageId = m_storage->currentIndex() >= 0 ? m_storage->currentData().toInt() : 0;
    bill.realPay = typedNumber(m_realPay->text());
    bill.manager = m_manager->text();
    bill.makeBillMan = m_makeBillMan->text();
    bill.examMan = m_examMan->text();
    bill.remark = m_remark->text();
    bill.lines = lineModel()->lines();
    // The total is recomputed from the lines, not read from the should-pay field.
    bill.shouldPay = bill.linesTotal();
    return bill;
}

// Same effect as an edit in the field: key and name go into m_bill, the field shows them and the
// bill becomes dirty.
void StockInBillDialog::setCounterpart(int id, const QString &name)
{
    m_bill.providerId = id;
    m_bill.providerName = name;
    m_provider->setCounterpart(id, name);
    setDirty(true);
}

QLineEdit *StockInBillDialog::counterpartEdit() const
{
    return m_provider->edit();
}

QToolButton *StockInBillDialog::counterpartButton() const
{
    return m_provider->button();
}

void StockInBillDialog::storageChanged()
{
    // The line storage column shows only when the header names SeveralStorages.
    lineGrid()->setColumnVisible(QStringLiteral("StorageID"), headerStorageId() == StockInKinds::SeveralStorages);
}

void StockInBillDialog::updateShouldPay()
{
    m_shouldPay->setText(formatNumber(lineModel()->sum(QStringLiteral("TotalPrice")), ctx().decimals.money));
}

int StockInBillDialog::headerStorageId() const
{
    // 0 when nothing is selected, as in collect.
    return m_storage->currentIndex() >= 0 ? m_storage->currentData().toInt() : 0;
}

BillProblems StockInBillDialog::validateBill()
{
    const StockInBillService s = service();
    // The rules come from the ini and the decimal settings, the same way storeBill builds them.
    return s.validate(collect(), s.rules(ctx().ini(), ctx().decimals));
}

QString StockInBillDialog::serialQuestion(const QString &serial)
{
    // Checks one serial with this bill's key passed along; an empty string means there is nothing
    // to ask.
    const QList<SerialReceipt> receipts = SerialStock(ctx().database()).inStock({serial}, m_bill.id);
    return receipts.isEmpty() ? QString() : receipts.first().question();
}

int StockInBillDialog::storeBill()
{
    StockInBillService s = service();
    const StockInRules rules = s.rules(ctx().ini(), ctx().decimals);
    const StockInBill bill = collect();
    std::optional<StockInBill> saved;
    // Loops until a save succeeds. Each SerialInStockError is answered serial by serial, agreed
    // serials are added, and the same bill is saved again with them. Declining any question
    // returns 0 and leaves the bill unsaved; other errors leave the loop as exceptions.
    while (!saved) {
        try {
            // The same collected bill and rules go into every retry; only agreedSerials() grows
            // between tries.
            saved = s.save(bill, rules, QDate::currentDate(), agreedSerials());
        } catch (const SerialInStockError &e) {
            // Received elsewhere since the question, or typed in before it was asked.
            for (const SerialReceipt &r : e.receipts()) {
                if (!prompter().question(this, r.question()))
                    return 0;
                agreeSerials({r.serial});
            }
        }
    }
    const StockInBill stored = *saved;
    // savedBillId reads this, so the register knows a save happened even if the dialog is closed
    // later.
    m_savedId = stored.id;
    // Showing the stored bill puts the assigned code and key into the widgets and clears the dirty
    // flag.
    showBill(stored);
    return stored.id;
}

void StockInBillDialog::reloadBill()
{
    // A bill that was never saved has nothing to reload.
    if (m_bill.id != 0)
        showBill(service().load(m_bill.id));
}

QWidget *StockInBillDialog::widgetForField(const QString &field)
{
    // Maps a field named by validation to the widget that should get focus; unknown fields give
    // nullptr.
    if (field == QLatin1String("ProviderID"))
        return m_provider->edit();
    if (field == QLatin1String("StorageID"))
        return m_storage;    // line storages come with a line index; the frame focuses the cell
    if (field == QLatin1String("StockDate"))
        return m_date;
    if (field == QLatin1String("RealPay"))
        return m_realPay;
    // Problems with the lines as a whole point at the line grid view.
    if (field == QLatin1String("Lines"))
        return lineGrid()->view();
    return nullptr;
}
