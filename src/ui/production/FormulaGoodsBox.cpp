/*
 * Adds the goods rows of a formula editor to a form: a read-only name, code and spec, with a "…"
 * button that picks a product. pick gets a goods id either from a test picker or from the
 * single-goods picker dialog. It loads that product's texts through setGoods and signals chosen,
 * which the dialogs use to move focus.
 */
#include "FormulaGoodsBox.h"
#include "app/AppContext.h"
#include "production/FormulaService.h"
#include "widgets/GoodsPickerDialog.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {
QLineEdit *readOnlyText(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    // Click focus only, so Tab passes over the three texts to the "…" button.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setMinimumWidth(240);
    return edit;
}
} // namespace

FormulaGoodsBox::FormulaGoodsBox(AppContext &ctx, QWidget *dialog, QFormLayout *form)
    : QObject(dialog), m_ctx(ctx), m_dialog(dialog)
{
    m_name = readOnlyText("Edt_GoodsName");
    m_code = readOnlyText("Edt_GoodCode");
    m_spec = readOnlyText("Edt_Spec");
    m_pick = new QToolButton;
    m_pick->setObjectName(QStringLiteral("Btn_SelectGoods"));
    m_pick->setText(QStringLiteral("…"));
    m_pick->setToolTip(QStringLiteral("选择商品"));
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_pick);
    form->addRow(QStringLiteral("商品名称"), nameRow);
    form->addRow(QStringLiteral("商品编码"), m_code);
    form->addRow(QStringLiteral("商品规格"), m_spec);
    m_pick->installEventFilter(this);
    connect(m_pick, &QToolButton::clicked, this, &FormulaGoodsBox::pick);
}

bool FormulaGoodsBox::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on "…" opens the picker rather than confirming the dialog.
    if (watched == m_pick && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FormulaGoodsBox::setGoods(int goodsId)
{
    // The lookup runs before any field changes, so if it throws, the previous id and texts stay as
    // they were.
    const FormulaGoods goods = FormulaService(m_ctx.database(), m_ctx.session).goodsOf(goodsId);
    m_goodsId = goodsId;
    m_name->setText(goods.name);
    m_code->setText(goods.code);
    m_spec->setText(goods.spec);
}

void FormulaGoodsBox::pick()
{
    int goodsId = 0;
    if (m_picker) {
        // The test picker replaces the window entirely.
        goodsId = m_picker();
    } else {
        GoodsPickerDialog picker(m_ctx, {}, m_dialog, GoodsPickerDialog::Mode::Single);
        // Cancelling, or accepting with no single product, leaves goodsId at 0.
        if (picker.exec() == QDialog::Accepted && picker.singleGoods())
            goodsId = picker.singleGoods()->goodsId;
    }
    // With no product chosen, the current goods and focus are left alone and chosen is not
    // emitted.
    if (goodsId <= 0)
        return;
    setGoods(goodsId);
    emit chosen();
}
