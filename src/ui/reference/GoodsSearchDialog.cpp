/*
 * Builds the 商品检索 form: a goods-type combo filled from the GoodsType table with GoodsTypeID as
 * item data, several text edits, an editable colour combo, a price-band combo and a custom-field
 * edit. criteria() reads the widgets only when the dialog ended as Accepted, so the caller runs
 * the dialog first and then asks for the criteria.
 */
#include "GoodsSearchDialog.h"
#include "widgets/FillComboFromTable.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GoodsSearchDialog::GoodsSearchDialog(Database &db, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFm_GoodsSearch"));
    setWindowTitle(QStringLiteral("商品检索"));
    auto *form = new QFormLayout;
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("CB_GoodsType"));
    FillComboFromTable(m_type, db, QStringLiteral("GoodsType"), QStringLiteral("GoodsTypeName"), QStringLiteral("GoodsTypeID"));
    form->addRow(QStringLiteral("商品分类"), m_type);
    // Each call adds a named line edit as the next form row, so the rows appear in the order of
    // the calls.
    const auto text = [&](const QString &caption, const QString &name) {
        auto *edit = new QLineEdit;
        edit->setObjectName(name);
        form->addRow(caption, edit);
        return edit;
    };
    m_name = text(QStringLiteral("商品名称"), QStringLiteral("Edt_GoodsName"));
    m_code = text(QStringLiteral("商品编码"), QStringLiteral("Edt_GoodCode"));
    m_spec = text(QStringLiteral("商品规格"), QStringLiteral("Edt_Spec"));
    m_model = text(QStringLiteral("商品型号"), QStringLiteral("Edt_Model"));
    m_area = text(QStringLiteral("产地"), QStringLiteral("Edt_ProducingArea"));
    m_color = new QComboBox;
    m_color->setObjectName(QStringLiteral("CB_Color"));
    m_color->setEditable(true);
    // The empty first item makes "no colour" the default; because the combo is editable, a colour
    // outside the list can also be typed.
    m_color->addItem(QString());
    m_color->addItems(GoodsSearch::colorChoices());
    form->addRow(QStringLiteral("颜色"), m_color);
    m_price = new QComboBox;
    m_price->setObjectName(QStringLiteral("CB_Price"));
    // There is no empty item here, so the first band is the default and the band's index in
    // GoodsSearch::priceBands() becomes priceBand.
    m_price->addItems(GoodsSearch::priceBands());
    form->addRow(QStringLiteral("价格"), m_price);
    m_custom = text(QStringLiteral("自定义字段"), QStringLiteral("Edt_CustomField"));

    auto *buttons = new QDialogButtonBox;
    auto *ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    auto *cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

GoodsSearchCriteria GoodsSearchDialog::criteria() const
{
    GoodsSearchCriteria c;
    // After 取消, or before the dialog has run, the criteria keep their default values.
    if (result() != QDialog::Accepted)
        return c;
    // An empty type combo gives an invalid QVariant, which toInt turns into 0.
    c.goodsTypeId = m_type->currentData().toInt();
    c.goodsName = m_name->text();
    c.goodCode = m_code->text();
    c.spec = m_spec->text();
    c.model = m_model->text();
    c.producingArea = m_area->text();
    // currentText also returns a colour that was typed rather than picked.
    c.color = m_color->currentText();
    c.priceBand = m_price->currentIndex();
    c.customText = m_custom->text();
    return c;
}
