/*
 * Builds the scan confirmation: read-only goods facts, a storage combo, and price, quantity and
 * remark inputs. The dialog starts as the stock-in version, priced at the goods' stock price.
 * makeIssue turns it into the stock-out version: it renames the storage label, inserts a 当前库存 row
 * that follows the chosen storage, and shows the sale price. accept checks the numbers and the
 * storage before writing them into m_line, which line() returns.
 */
#include "BarCodeConfirmDialog.h"
#include "NumberEdit.h"
#include "data/TextHelpers.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Display-only fields get NoFocus, so Tab moves only among the inputs.
QLineEdit *readOnly(const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}
}

BarCodeConfirmDialog::BarCodeConfirmDialog(const GoodsRow &goods, int storageId, const QList<std::pair<int, QString>> &storages,
                                           const DecimalSettings &decimals, QWidget *parent)
    : QDialog(parent), m_line(goods.toLine()), m_decimals(decimals)
{
    setObjectName(QStringLiteral("TFm_SelGoodsByBarCode2"));
    setWindowTitle(QStringLiteral("确认商品"));
    m_line.unitPrice = goods.stockPrice;
    auto *form = m_form = new QFormLayout(this);
    form->addRow(QStringLiteral("商品名称"), readOnly(goods.goodsName, this));
    form->addRow(QStringLiteral("商品编码"), readOnly(goods.goodCode, this));
    form->addRow(QStringLiteral("商品规格"), readOnly(goods.spec, this));
    form->addRow(QStringLiteral("商品型号"), readOnly(goods.model, this));
    form->addRow(QStringLiteral("条形码"), readOnly(goods.barCode, this));
    form->addRow(QStringLiteral("商品单位"), readOnly(goods.unitName, this));
    m_storage = new QComboBox(this);
    m_storage->setObjectName(QStringLiteral("Cmb_Storage"));
    for (const auto &[id, name] : storages)
        m_storage->addItem(name, id);
    // Selects storageId's entry, or the first entry when storageId is not listed (findData gives
    // -1, raised to 0). With no storages the index stays -1 and accept refuses.
    m_storage->setCurrentIndex(qMax(0, m_storage->findData(storageId)));
    form->addRow(QStringLiteral("收入仓库"), m_storage);
    auto number = [this](double value, const NumberRule &rule) {
        auto *edit = new NumberEdit(rule, this);
        edit->setValue(value);
        return edit;
    };
    m_price = number(m_line.unitPrice, NumberRule::price(decimals.price));
    m_price->setObjectName(QStringLiteral("Edt_Price"));
    m_amount = number(1, NumberRule::quantity(decimals.amount));
    m_amount->setObjectName(QStringLiteral("Edt_Amount"));
    m_remark = new QLineEdit(this);
    m_remark->setMaxLength(250);
    form->addRow(QStringLiteral("单价"), m_price);
    form->addRow(QStringLiteral("数量"), m_amount);
    form->addRow(QStringLiteral("备注"), m_remark);
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &BarCodeConfirmDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter in the quantity goes through the same accept, so the same checks apply.
    connect(m_amount, &QLineEdit::returnPressed, this, &BarCodeConfirmDialog::accept);
    m_amount->setFocus();
    m_amount->selectAll();
}

void BarCodeConfirmDialog::makeIssue(const QHash<int, double> &stocks, double salePrice)
{
    setObjectName(QStringLiteral("TFm_SelGoodsByBarCode"));
    // The label attached to the storage combo is renamed in place; nothing changes if the form has
    // no QLabel for it.
    if (auto *label = qobject_cast<QLabel *>(m_form->labelForField(m_storage)))
        label->setText(QStringLiteral("出货仓库"));
    m_stock = readOnly(QString(), this);
    m_stock->setObjectName(QStringLiteral("Edt_Stock"));
    int row = 0;
    QFormLayout::ItemRole role;
    // Finds the storage combo's row so that 当前库存 lands directly below it.
    m_form->getWidgetPosition(m_storage, &row, &role);
    m_form->insertRow(row + 1, QStringLiteral("当前库存"), m_stock);
    // stocks is captured by copy. A storage missing from it shows 0: with stocks {3: 12.5},
    // storage 3 shows 12.5 and any other storage shows 0.
    auto showStock = [this, stocks] { m_stock->setText(plainText(stocks.value(m_storage->currentData().toInt()), m_decimals.amount)); };
    connect(m_storage, &QComboBox::currentIndexChanged, this, showStock);
    // The first storage is preselected whatever the bill's storage. showStock then runs once by
    // hand, because setCurrentIndex emits nothing when the index is already 0.
    m_storage->setCurrentIndex(0);
    showStock();
    // Only the edit gets the sale price; m_line.unitPrice keeps the stock price until accept reads
    // the edit.
    m_price->setText(plainText(salePrice, m_decimals.price));
    m_amount->setFocus();
    m_amount->selectAll();
}

void BarCodeConfirmDialog::accept()
{
    const Prompter prompter = Prompter::messageBoxes();
    std::optional<double> amount;
    std::optional<double> price;
    // Each read reports its own problem and leaves the dialog open. The price is read only after
    // the quantity is valid.
    if (!m_amount->read(QStringLiteral("数量"), prompter, amount) || !m_price->read(QStringLiteral("单价"), prompter, price))
        return;
    // The quantity times the price must also pass the money rule. Otherwise the amount problem is
    // shown and nothing is written.
    if (const QString problem = numberProblem(*amount * *price, NumberRule::money(-1)); !problem.isEmpty()) {
        prompter.information(this, QStringLiteral("金额：") + problem);
        return;
    }
    // The storage is checked last. The message names the issuing or receiving storage depending on
    // whether makeIssue added the stock field.
    if (m_storage->currentIndex() < 0) {
        QMessageBox::information(this, windowTitle(), m_stock ? QStringLiteral("请选择出货仓库") : QStringLiteral("请选择收入仓库"));
        return;
    }
    // m_line changes only after every check has passed, so a refused accept leaves it as it was
    // built.
    m_line.amount = *amount;
    m_line.unitPrice = *price;
    m_line.storageId = m_storage->currentData().toInt();
    m_line.remark = m_remark->text();
    QDialog::accept();
}
