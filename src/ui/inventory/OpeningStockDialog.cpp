/*
 * Edits one opening-stock row. The constructor builds the form, then fills it from a stored row or
 * starts a new one dated now. Choosing goods, either through the "…" button or Enter on it, runs
 * the goods picker. setGoods then writes the goods' texts into the read-only boxes and its id into
 * m_row. accept reads the fields into a copy of m_row and saves it through OpeningStock. The copy
 * replaces m_row only after the save succeeds.
 */
#include "OpeningStockDialog.h"
#include "app/AppContext.h"
#include "data/Lookups.h"
#include "data/StorageAccess.h"
#include "inventory/StockQueries.h"
#include "documents/BillProblem.h"
#include "widgets/FillComboFromTable.h"
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A read-only box for the goods details that setGoods fills.
QLineEdit *readOnlyText(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

// Precision comes from the context's decimal settings. The range is ±999999999, shown
// right-aligned without step arrows.
QDoubleSpinBox *numberBox(const char *name, int decimals)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setDecimals(decimals);
    box->setRange(-999999999.0, 999999999.0);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight);
    return box;
}
}

// All widgets are created before the row is loaded, because setGoods and the value setters at the
// end write into them.
OpeningStockDialog::OpeningStockDialog(AppContext &ctx, int initId, QuickAddGoods quickAdd, Prompter prompter, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_quickAdd(std::move(quickAdd)), m_prompter(std::move(prompter))
{
    setObjectName(QStringLiteral("TFm_StockInitEdit"));
    setWindowTitle(QStringLiteral("库存初始化信息编辑"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = readOnlyText("Edt_GoodsName");
    auto *pick = new QToolButton;
    pick->setObjectName(QStringLiteral("Btn_SelectGoods"));
    pick->setText(QStringLiteral("…"));
    pick->setToolTip(QStringLiteral("选择商品(回车或空格)"));
    pick->setFocusPolicy(Qt::StrongFocus);
    // The filter lets eventFilter catch Enter on the button.
    pick->installEventFilter(this);
    m_pick = pick;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(pick);
    form->addRow(QStringLiteral("商品名称"), nameRow);
    // Users who may not see goods names choose the goods all the same and see its code.
    m_name->setVisible(!StockQueries::goodsNameHidden(ctx.database(), ctx.session.UserID));
    m_code = readOnlyText("Edt_GoodCode");
    m_spec = readOnlyText("Edt_Spec");
    m_model = readOnlyText("Edt_Model");
    m_brand = readOnlyText("Edt_Brand");
    form->addRow(QStringLiteral("商品编码"), m_code);
    form->addRow(QStringLiteral("规格"), m_spec);
    form->addRow(QStringLiteral("型号"), m_model);
    form->addRow(QStringLiteral("品牌"), m_brand);
    m_storage = new QComboBox;
    m_storage->setObjectName(QStringLiteral("CB_Storage"));
    // The allowed ids become the filter values, so the combo lists only those storages.
    QVariantList allowed;
    for (int id : StorageAccess(ctx.database()).allowedStorageIds(ctx.session))
        allowed << id;
    FillComboFromTable(m_storage, ctx.database(), QStringLiteral("StorageInfo"), QStringLiteral("StorageName"),
                       QStringLiteral("StorageID"), {{QStringLiteral("StorageID"), allowed}});
    form->addRow(QStringLiteral("库房"), m_storage);
    m_amount = numberBox("Edt_Amount", ctx.decimals.amount);
    m_price = numberBox("Edt_Price", ctx.decimals.price);
    form->addRow(QStringLiteral("数量"), m_amount);
    form->addRow(QStringLiteral("单价"), m_price);
    m_date = new QDateTimeEdit;
    m_date->setObjectName(QStringLiteral("Edt_InitDate"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    form->addRow(QStringLiteral("初始化日期"), m_date);
    m_remark = new QLineEdit;
    m_remark->setObjectName(QStringLiteral("Edt_Remark"));
    m_remark->setMaxLength(255);
    form->addRow(QStringLiteral("备注"), m_remark);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &OpeningStockDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pick, &QToolButton::clicked, this, &OpeningStockDialog::chooseGoods);
    // The width is fixed at 460, while the height follows the form's size hint.
    resize(460, sizeHint().height());

    OpeningStock service(ctx.database(), ctx.session);
    if (initId > 0) {
        m_row = service.load(initId);
        // A stored row shows its goods the same way a picked one does.
        setGoods(m_row.goodsId);
    } else {
        // A new row takes the current time as well as the date, even though the box displays only
        // the date.
        m_row.initDate = QDateTime(QDate::currentDate(), QTime::currentTime());
        pick->setFocus();    // a new row starts with its goods
    }
    // The lookup uses the storage id as text. When the row's storage is not listed, the first
    // entry is shown.
    const int index = m_storage->findData(QString::number(m_row.storageId));
    m_storage->setCurrentIndex(index >= 0 ? index : 0);
    m_amount->setValue(m_row.amount);
    m_price->setValue(m_row.price);
    m_date->setDateTime(m_row.initDate);
    m_remark->setText(m_row.remark);
}

void OpeningStockDialog::setGoods(int goodsId)
{
    // goodsText fills every detail box. Setting m_row.goodsId here is what makes accept save the
    // chosen goods.
    const OpeningGoodsText text = OpeningStock(m_ctx.database(), m_ctx.session).goodsText(goodsId);
    m_row.goodsId = goodsId;
    m_name->setText(text.name);
    m_code->setText(text.code);
    m_spec->setText(text.spec);
    m_model->setText(text.model);
    m_brand->setText(text.brand);
}

void OpeningStockDialog::chooseGoods()
{
    GoodsPickerDialog picker(m_ctx, m_quickAdd, this, GoodsPickerDialog::Mode::Single);
    if (m_pickerHook)
        m_pickerHook(&picker);
    // If the picker is cancelled or returns no goods, the current goods and focus stay as they
    // are.
    if (picker.exec() == QDialog::Accepted && picker.singleGoods()) {
        setGoods(picker.singleGoods()->goodsId);
        // On to the first field still to fill: the storage, else the quantity.
        if (m_storage->currentText().trimmed().isEmpty()) {
            m_storage->setFocus();
        } else {
            m_amount->setFocus();
            m_amount->selectAll();
        }
    }
}

bool OpeningStockDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the goods button opens the picker (rather than closing the dialog).
    if (watched == m_pick && event->type() == QEvent::KeyPress) {
        // Only Return and Enter on the goods button are consumed. Every other event goes on to
        // QDialog.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseGoods();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpeningStockDialog::accept()
{
    // Working on a copy means that a failed save leaves m_row, and therefore savedId, as they
    // were.
    OpeningStockRow row = m_row;
    // A blank storage text gives an empty key, which toInt turns into 0.
    const QString key = m_storage->currentText().trimmed().isEmpty() ? QString() : m_storage->currentData().toString();
    // A key equal to Lookups::BlankKey is also stored as storage 0.
    row.storageId = key.toInt() == Lookups::BlankKey ? 0 : key.toInt();
    row.amount = m_amount->value();
    row.price = m_price->value();
    row.initDate = m_date->dateTime();
    row.remark = m_remark->text();
    try {
        // save returns the row's id, which savedId reports after the dialog closes.
        row.initId = OpeningStock(m_ctx.database(), m_ctx.session, &m_ctx.notifier).save(row);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        // Returning here keeps the dialog open with the user's entries, so they can correct them.
        return;
    }
    m_row = row;
    QDialog::accept();
}
