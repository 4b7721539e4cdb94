/*
 * Edits one formula: the constructor loads a stored formula or starts a new one, fills the fields
 * and lets a FormulaGoodsBox add the product rows. accept copies the edited values onto the loaded
 * formula and saves it through FormulaService. It records the saved id for the caller and closes
 * only when the save succeeds.
 */
#include "FormulaEditDialog.h"
#include "FormulaGoodsBox.h"
#include "SaveOrShow.h"
#include "app/AppContext.h"
#include "reports/OkCancelButtons.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

FormulaEditDialog::FormulaEditDialog(AppContext &ctx, int id, QWidget *parent)
    : QDialog(parent), m_service(ctx.database(), ctx.session)
{
    // A positive id loads the stored formula; 0 or below asks the service for a new one dated
    // today.
    m_formula = id > 0 ? m_service.load(id) : m_service.newFormula(QDate::currentDate());
    setObjectName(QStringLiteral("TFm_U_ProduceFormulaEdit"));
    setWindowTitle(QStringLiteral("配方编辑"));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("Edt_FormulaName"));
    m_name->setMaxLength(120);
    m_date = new QDateEdit;
    m_date->setObjectName(QStringLiteral("Edt_AddDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("Edt_Remark"));
    m_remark->setTabChangesFocus(true);
    m_remark->setFixedHeight(70);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("配方名称"), m_name);
    // The goods box adds its three rows to the form here, which places them between the name and
    // the date.
    m_goods = new FormulaGoodsBox(ctx, this, form);
    form->addRow(QStringLiteral("添加时间"), m_date);
    form->addRow(QStringLiteral("备注"), m_remark);
    LayOutFormDialog(this, form);
    setMinimumWidth(420);

    m_name->setText(m_formula.name);
    // A stored formula without a valid date shows today's date instead.
    m_date->setDate(m_formula.addDate.isValid() ? m_formula.addDate : QDate::currentDate());
    m_remark->setPlainText(m_formula.remark);
    if (m_formula.goodsId > 0)
        m_goods->setGoods(m_formula.goodsId);
    // Picking a product moves focus on to the date, the next field.
    connect(m_goods, &FormulaGoodsBox::chosen, m_date, qOverload<>(&QWidget::setFocus));
    m_name->setFocus();
}

void FormulaEditDialog::accept()
{
    // Starting from the loaded formula keeps any fields this dialog does not show.
    Formula f = m_formula;
    f.name = m_name->text();
    f.addDate = m_date->date();
    f.remark = m_remark->toPlainText();
    f.goodsId = m_goods->goodsId();
    // m_savedId is set only when save returns; any save error focuses the name box, whatever field
    // it names.
    const bool saved = SaveOrShow(this, m_prompter, [&] { m_savedId = m_service.save(f); },
                                  [this](const QString &) -> QWidget * { return m_name; });
    if (saved)
        QDialog::accept();
}
