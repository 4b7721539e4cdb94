/*
 * A dialog that chooses what to delete: five document boxes, checked by default, and one goods
 * box, unchecked. Checking goods forces and locks every document box. 确定 asks for confirmation,
 * copies the boxes into DataInitOptions and hands them to StockRebuild under a busy cursor.
 * Declining the question closes the dialog as rejected; a database error keeps it open and shows a
 * warning.
 */
#include "DataInitDialog.h"
#include "BusyCursor.h"
#include "app/AppContext.h"
#include "engine/StockRebuild.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

DataInitDialog::DataInitDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFm_DataInit"));
    setWindowTitle(QStringLiteral("数据初始化"));
    auto *layout = new QVBoxLayout(this);
    // confirm() reads this list by index, so this order is the contract: 0 stockInit, 1 stockIn, 2
    // shipment, 3 stockMove, 4 stockCheck.
    m_documentBoxes = {
        addBox("Cbx_StockInit", QStringLiteral("清除初始化库存数据"), true),
        addBox("Cbx_Desposting", QStringLiteral("清除所有入库数据"), true),
        addBox("Cbx_Shipment", QStringLiteral("清除所有出库数据"), true),
        addBox("Cbx_StockMove", QStringLiteral("清除仓库调拨数据"), true),
        addBox("Cbx_StockCheck", QStringLiteral("清除盘点数据"), true),
    };
    m_goods = addBox("Cbx_Goods", QStringLiteral("清除商品信息"), false);
    for (QCheckBox *box : std::as_const(m_documentBoxes))
        layout->addWidget(box);
    layout->addWidget(m_goods);

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_goods, &QCheckBox::toggled, this, &DataInitDialog::goodsToggled);
    connect(ok, &QPushButton::clicked, this, &DataInitDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QCheckBox *DataInitDialog::addBox(const char *objectName, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(QLatin1String(objectName));
    box->setChecked(checked);
    return box;
}

void DataInitDialog::goodsToggled(bool checked)
{
    // Deleting the goods deletes every document that names them: the other choices are forced.
    for (QCheckBox *box : std::as_const(m_documentBoxes)) {
        if (checked)
            box->setChecked(true);
        // Unchecking goods enables the boxes again but leaves them checked; the user has to untick
        // them one by one.
        box->setEnabled(!checked);
    }
}

void DataInitDialog::confirm()
{
    // No is the default button, so pressing Enter does not delete anything.
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("您确认要删除所选数据吗,删除后数据不能恢复!"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes) {
        // Any answer but Yes, including closing the message box, rejects the whole dialog instead
        // of returning to it.
        reject();
        return;
    }
    DataInitOptions options;
    options.stockInit = m_documentBoxes[0]->isChecked();
    options.stockIn = m_documentBoxes[1]->isChecked();
    options.shipment = m_documentBoxes[2]->isChecked();
    options.stockMove = m_documentBoxes[3]->isChecked();
    options.stockCheck = m_documentBoxes[4]->isChecked();
    options.goods = m_goods->isChecked();
    try {
        BusyCursor busy;
        StockRebuild(m_ctx.database(), m_ctx.session, &m_ctx.notifier).RunDataInit(options);
    } catch (const DbError &e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    // The dialog is accepted only after RunDataInit has returned without throwing.
    accept();
}
