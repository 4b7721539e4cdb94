/*
 * Edits one material line of a formula: a FormulaGoodsBox for the product, optional amount and
 * percentage, a print flag and a remark. accept reads the numbers through NumberEdit, reporting
 * bad input via the prompter. It then saves through FormulaService, passing the old line so a
 * stored one can be replaced. saved() tells the window whether to reload the lines.
 */
#include "FormulaLineDialog.h"
#include "FormulaGoodsBox.h"
#include "SaveOrShow.h"
#include "app/AppContext.h"
#include "reports/OkCancelButtons.h"
#include "widgets/NumberEdit.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>

FormulaLineDialog::FormulaLineDialog(AppContext &ctx, int formulaId, std::optional<FormulaLine> old, QWidget *parent)
    : QDialog(parent), m_service(ctx.database(), ctx.session), m_formulaId(formulaId), m_old(std::move(old))
{
    setObjectName(QStringLiteral("TFm_ProduceFormulaDetailEdit"));
    setWindowTitle(QStringLiteral("配方明细维护"));
    auto *form = new QFormLayout;
    m_goods = new FormulaGoodsBox(ctx, this, form);
    // Amount uses the program's configured number of decimals for amounts.
    m_amount = new NumberEdit(NumberRule::quantity(ctx.decimals.amount));
    m_amount->setObjectName(QStringLiteral("Edt_Amount"));
    // Both number boxes may be left empty.
    m_amount->setOptional(true);
    m_percent = new NumberEdit(NumberRule::quantity(-1, NumberRule::NotNegative));
    m_percent->setObjectName(QStringLiteral("Edt_Percentage"));
    m_percent->setOptional(true);
    m_print = new QCheckBox(QStringLiteral("是否打印"));
    m_print->setObjectName(QStringLiteral("Chk_IsPrint"));
    m_remark = new QLineEdit;
    m_remark->setObjectName(QStringLiteral("Edt_Remark"));
    m_remark->setMaxLength(255);
    form->addRow(QStringLiteral("数量"), m_amount);
    form->addRow(QStringLiteral("百分比"), m_percent);
    form->addRow(QString(), m_print);
    form->addRow(QStringLiteral("备注"), m_remark);
    LayOutFormDialog(this, form);
    setMinimumWidth(420);

    // A new line starts from the default FormulaLine values.
    const FormulaLine line = m_old.value_or(FormulaLine{});
    if (line.goodsId > 0)
        m_goods->setGoods(line.goodsId);
    m_amount->setValue(line.amount);
    // Only a stored line fills the percentage; a new line starts with the box empty.
    if (m_old)
        m_percent->setValue(line.percentage);
    m_print->setChecked(line.isPrint);
    m_remark->setText(line.remark);
    connect(m_goods, &FormulaGoodsBox::chosen, m_amount, [this] {
        m_amount->setFocus();
        m_amount->selectAll();
    });
    // A stored line already has its product, so editing starts at the amount; a new line starts at
    // "…".
    if (m_old)
        m_amount->setFocus();
    else
        m_goods->button()->setFocus();
}

void FormulaLineDialog::accept()
{
    FormulaLine line;
    line.goodsId = m_goods->goodsId();
    line.isPrint = m_print->isChecked();
    line.remark = m_remark->text();
    std::optional<double> percent;
    // If either number fails to read, the dialog stays open and nothing is saved.
    if (!m_amount->read(QStringLiteral("数量"), m_prompter, line.amount) || !m_percent->read(QStringLiteral("百分比"), m_prompter, percent))
        return;
    // An empty percentage is saved as 0.
    line.percentage = percent.value_or(0);
    m_saved = SaveOrShow(this, m_prompter, [&] { m_service.saveLine(m_formulaId, m_old, line); },
                         [this](const QString &field) -> QWidget * {
                             // An error about Amount focuses the amount box; any other field's
                             // error goes to the product button.
                             return field == QLatin1String("Amount") ? static_cast<QWidget *>(m_amount) : m_goods->button();
                         });
    if (m_saved)
        QDialog::accept();
}
