/*
 * A dialog that edits one bill line's unit, price, quantity and remark. The constructor picks the
 * window's name and captions from the mode. In Confirm mode, and in Issue mode for a newly added
 * goods, it also offers a second unit whose rate is kept in m_rate. unitChanged converts the shown
 * price and switches the decimals when the unit changes. accept converts the typed figures back
 * into base units, checks them and, in Issue mode, asks the stock and expiry questions and records
 * the figures as typed. Only then does it write m_line. setPriceChoices and setBatchChoices are
 * called after construction and act only in Issue mode.
 */
#include "GoodsLineDialog.h"
#include "BillLineModel.h"
#include "NumberEdit.h"
#include "data/TextHelpers.h"
#include <algorithm>
#include <QComboBox>
#include <QColor>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>

namespace {
// Figures typed in a second unit may carry more decimals than the base unit's.
constexpr int kSubUnitDecimals = 6;

// Creates the edit with its rule first, so the initial value is shown under that rule.
NumberEdit *numberEdit(double value, const NumberRule &rule, QWidget *parent)
{
    auto *edit = new NumberEdit(rule, parent);
    edit->setValue(value);
    return edit;
}

// Rounds by formatting with fixed decimals and parsing back; roundTo(5.0 / 12, 8) formats
// "0.41666667" and returns 0.41666667.
double roundTo(double value, int decimals)
{
    return QString::number(value, 'f', decimals).toDouble();
}

// A converted price as the entry reads it back: no exponent, no trailing zeros.
QString priceText(double value, int decimals)
{
    // For example, 2.5 at 6 decimals is "2.500000" and becomes "2.5", while 3 becomes "3.000000",
    // then "3.", then "3". The check for a point keeps "120" (0 decimals) from losing its zero.
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}
}

GoodsLineDialog::GoodsLineDialog(Mode mode, const BillLine &line, double stockTotal, const GoodsRow *goods,
                                 const QString &subUnitName, const DecimalSettings &decimals, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_stock(stockTotal), m_line(line), m_decimals(decimals)
{
    const bool issue = mode == Mode::Issue;
    // Confirm captions and the second unit apply to Confirm mode and to an Issue line created from
    // a goods; an Issue line without goods is an existing line.
    const bool confirm = mode == Mode::Confirm || (issue && goods);
    if (issue) {
        setObjectName(QStringLiteral("TFm_ConfirmSaleSelGoods"));
        setWindowTitle(QStringLiteral("商品出库"));
    } else {
        // Neither Issue nor Confirm means Edit mode, which has its own name and title.
        setObjectName(confirm ? QStringLiteral("TFm_ConfirmSelGoods") : QStringLiteral("TFm_EditDepostingBillGoods"));
        setWindowTitle(confirm ? QStringLiteral("商品进货--选择商品") : QStringLiteral("进货单编辑"));
    }
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("商品名称:"), new QLabel(line.goodsName, this));
    form->addRow(QStringLiteral("商品编码:"), new QLabel(line.goodCode, this));
    form->addRow(confirm ? QStringLiteral("商品规格:") : QStringLiteral("规格:"), new QLabel(line.spec, this));
    form->addRow(confirm ? QStringLiteral("商品型号:") : QStringLiteral("型号:"), new QLabel(line.model, this));
    form->addRow(QStringLiteral("当前库存:"), new QLabel(plainText(stockTotal), this));
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("Cmb_Unit"));
    // Entry 0 is always the line's own (base) unit; entry 1, when present, is the second unit that
    // m_unitIndex == 1 refers to.
    m_unit->addItem(line.unitName);
    // Only a goods just added with a usable second unit may be counted in it.
    if (confirm && goods && goods->hasSubUnit && goods->subUnitRate > 0) {
        m_unit->addItem(subUnitName);
        m_rate = goods->subUnitRate;
    }
    // With one entry there is nothing to choose, so the box is disabled.
    m_unit->setEnabled(m_unit->count() > 1);
    form->addRow(QStringLiteral("单位:"), m_unit);
    m_price = numberEdit(line.unitPrice, NumberRule::price(decimals.price), this);
    m_price->setObjectName(QStringLiteral("Edt_Price"));
    m_amount = numberEdit(line.amount, NumberRule::quantity(decimals.amount), this);
    m_amount->setObjectName(QStringLiteral("Edt_Amount"));
    m_remark = new QLineEdit(line.remark, this);
    m_remark->setObjectName(QStringLiteral("Edt_Remark"));
    m_remark->setMaxLength(250);
    if (issue) {
        m_priceMenu = new QToolButton(this);
        m_priceMenu->setObjectName(QStringLiteral("Btn_PriceMenu"));
        m_priceMenu->setText(QStringLiteral("…"));
        m_priceMenu->setToolTip(QStringLiteral("历史进价"));
        m_priceMenu->setPopupMode(QToolButton::InstantPopup);
        // Disabled until setPriceChoices supplies its menu.
        m_priceMenu->setEnabled(false);
        auto *priceRow = new QHBoxLayout;
        priceRow->addWidget(m_price, 1);
        priceRow->addWidget(m_priceMenu);
        form->addRow(QStringLiteral("单价:"), priceRow);
    } else {
        form->addRow(QStringLiteral("进价:"), m_price);
    }
    form->addRow(QStringLiteral("数量:"), m_amount);
    form->addRow(QStringLiteral("备注:"), m_remark);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("Btn_OK"));
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Btn_Cancel"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &GoodsLineDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the items are added, so the box moving from index -1 to 0 while being filled
    // does not run unitChanged.
    connect(m_unit, &QComboBox::currentIndexChanged, this, &GoodsLineDialog::unitChanged);
    // The quantity is selected so that typing replaces it at once.
    m_amount->setFocus();
    m_amount->selectAll();
}

void GoodsLineDialog::setPriceChoices(std::function<double()> salePrice, std::function<double()> averagePrice)
{
    // Only Issue mode builds the button, so in other modes the call does nothing.
    if (!m_priceMenu)
        return;
    auto *menu = new QMenu(m_priceMenu);
    // The menu's prices are per base unit; shown in the unit chosen.
    auto setPrice = [this](const std::function<double()> &price) {
        const double base = price();
        // The callback is evaluated only when the action is chosen. For example, a base price of
        // 24 at rate 12 with the second unit chosen shows 2.
        m_price->setText(priceText(m_unitIndex == 1 && m_rate > 0 ? base / m_rate : base, m_price->rule().decimals));
    };
    // Both lambdas copy the std::function they call, so the caller's objects need not outlive this
    // call.
    connect(menu->addAction(QStringLiteral("预设售价")), &QAction::triggered, this, [=] { setPrice(salePrice); });
    connect(menu->addAction(QStringLiteral("平均进价")), &QAction::triggered, this, [=] { setPrice(averagePrice); });
    m_priceMenu->setMenu(menu);
    m_priceMenu->setEnabled(true);
}

void GoodsLineDialog::setBatchChoices(const QList<IssueBatchChoice> &choices)
{
    // Acts only once, in Issue mode; after the first call m_batch is set and later calls return.
    if (m_mode != Mode::Issue || m_batch)
        return;
    m_batchChoices = choices;
    // A batch the line names that has nothing left any more stays choosable.
    const bool listed = std::any_of(choices.begin(), choices.end(), [this](const IssueBatchChoice &c) { return c.batchNo == m_line.batchNo; });
    // The appended entry is not marked expired, so choosing it raises no expiry question.
    if (!m_line.batchNo.isEmpty() && !listed)
        m_batchChoices.append({m_line.batchNo, m_line.batchNo + QStringLiteral("  无剩余"), QDate(), false});
    m_batch = new QComboBox(this);
    m_batch->setObjectName(QStringLiteral("Cmb_BatchNo"));
    for (const IssueBatchChoice &c : std::as_const(m_batchChoices)) {
        m_batch->addItem(c.text, c.batchNo);
        if (c.expired)
            m_batch->setItemData(m_batch->count() - 1, QColor(Qt::red), Qt::ForegroundRole);
    }
    // findData gives -1 when the line's batch is not in the box, and qMax then falls back to the
    // first entry.
    m_batch->setCurrentIndex(qMax(0, m_batch->findData(m_line.batchNo)));
    auto *form = static_cast<QFormLayout *>(layout());
    // The constructor's layout is a QFormLayout whose last row is the button box, so the batch row
    // goes just above the buttons.
    form->insertRow(form->rowCount() - 1, QStringLiteral("批号:"), m_batch);
    // Tab moves from the remark to the batch box, which was added after the other fields.
    QWidget::setTabOrder(m_remark, m_batch);
}

void GoodsLineDialog::unitChanged(int index)
{
    // With no second unit (m_rate 0), or with the same unit chosen again, there is nothing to
    // convert.
    if (m_rate <= 0 || index == m_unitIndex)
        return;
    // The price follows the unit: per second unit it is the base price divided by the rate.
    const std::optional<double> price = m_price->entry().value;
    m_unitIndex = index;
    const bool subUnit = index == 1;
    m_price->setRule(NumberRule::price(subUnit ? kSubUnitDecimals : m_decimals.price));
    m_amount->setRule(NumberRule::quantity(subUnit ? kSubUnitDecimals : m_decimals.amount));
    // Converts 24 per base unit at rate 12 to 2 per second unit, and 2 back to 24. With no price
    // value, the text is left as it was.
    if (price)
        m_price->setText(priceText(subUnit ? *price / m_rate : *price * m_rate, m_price->rule().decimals));
}

void GoodsLineDialog::accept()
{
    // Issue mode insists on a typed quantity; the other modes go straight on to read().
    if (m_mode == Mode::Issue && m_amount->text().trimmed().isEmpty()) {
        m_prompter.information(this, QStringLiteral("请输入数量！"));
        m_amount->setFocus();
        return;
    }
    std::optional<double> typedAmount;
    std::optional<double> typedPrice;
    // When either read fails, the dialog stays open without changing the line.
    if (!m_amount->read(QStringLiteral("数量"), m_prompter, typedAmount) || !m_price->read(QStringLiteral("单价"), m_prompter, typedPrice))
        return;
    // A quantity typed in the second unit is converted once and kept to the engine's decimals
    // (5 pieces at 12 a box stay 5 pieces); the price per base unit takes the price decimals.
    const bool subUnit = m_unitIndex == 1 && m_rate > 0;
    // At rate 12, 5 typed in the second unit becomes roundTo(5/12) base units, and a typed price
    // of 2 becomes 24 per base unit.
    const double amount = subUnit ? roundTo(*typedAmount / m_rate, NumberLimits::kEngineDecimals) : *typedAmount;
    const double price = subUnit ? roundTo(*typedPrice * m_rate, m_decimals.price) : *typedPrice;
    // Shows "caption：problem", moves the focus to the edit and reports true; an empty problem lets
    // the value pass.
    const auto refused = [this](NumberEdit *edit, const QString &caption, const QString &problem) {
        if (problem.isEmpty())
            return false;
        m_prompter.information(this, QStringLiteral("%1：%2").arg(caption, problem));
        edit->setFocus();
        return true;
    };
    // The converted quantity is checked at the engine's decimals, because dividing by the rate
    // gives more decimals than the amount setting allows. The quantity, the price and then their
    // product are checked in that order, and the first problem stops accept.
    if (refused(m_amount, QStringLiteral("数量"),
                numberProblem(amount, NumberRule::quantity(subUnit ? NumberLimits::kEngineDecimals : m_decimals.amount)))
        || refused(m_price, QStringLiteral("单价"), numberProblem(price, NumberRule::price(m_decimals.price)))
        || refused(m_amount, QStringLiteral("金额"), numberProblem(amount * price, NumberRule::money(-1))))
        return;
    if (m_mode == Mode::Issue) {
        // The stock is in base units.
        if (m_stockLimit && m_stock < amount && !m_prompter.question(this, QStringLiteral("出库数量大于了库存数量，是否继续?")))
            return;
        if (m_batch) {
            // The box was filled from m_batchChoices in order, so its index addresses the same
            // choice.
            const IssueBatchChoice &batch = m_batchChoices.at(m_batch->currentIndex());
            if (batch.expired && !m_prompter.question(this, IssueBatches::expiredQuestion(batch))) {
                m_batch->setFocus();
                return;
            }
            // The batch is written only after any expiry question has been answered yes.
            m_line.batchNo = batch.batchNo;
        }
        // Issue lines keep the unit, quantity and price exactly as typed, before conversion, next
        // to the base-unit figures.
        m_line.extra.insert(QStringLiteral("SubUnitName"), m_unit->currentText());
        m_line.extra.insert(QStringLiteral("SubAmount"), *typedAmount);
        m_line.extra.insert(QStringLiteral("SubUnitPrice"), *typedPrice);
    }
    // m_line changes only once every check has passed, so a rejected dialog leaves line() as it
    // was given.
    m_line.amount = amount;
    m_line.unitPrice = price;
    m_line.remark = m_remark->text();
    QDialog::accept();
}
