/*
 * Edits the duplicate-check settings of the goods editor. The dialog reads GoodsSettings from its
 * own copy of the Ini and shows a master check box together with a group of match criteria that is
 * enabled only while the master box is on. 确定 writes a new GoodsSettings built from the boxes and
 * accepts; 取消 rejects without writing anything.
 */
#include "GoodsSetDialog.h"
#include "reference/GoodsSettings.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

GoodsSetDialog::GoodsSetDialog(const Ini &ini, QWidget *parent) : QDialog(parent), m_ini(ini)
{
    setObjectName(QStringLiteral("TFm_GoodsSet"));
    setWindowTitle(QStringLiteral("设置"));
    const GoodsSettings s = GoodsSettings::read(ini);
    const auto box = [](const QString &text, const QString &name, bool on) {
        auto *check = new QCheckBox(text);
        check->setObjectName(name);
        check->setChecked(on);
        return check;
    };
    m_notAllowRepeat = box(QStringLiteral("商品不允许重复"), QStringLiteral("CK_NotAllowRepeat"), s.notAllowRepeat);
    // 名称相同 is always checked and disabled, and saveAndClose reads nothing from it.
    m_name = box(QStringLiteral("名称相同"), QStringLiteral("CK_GoodsNameRepeat"), true);
    m_name->setEnabled(false);   // the name always takes part
    m_code = box(QStringLiteral("编码相同"), QStringLiteral("CK_GoodsCodeRepeat"), s.codeRepeat);
    m_spec = box(QStringLiteral("规格相同"), QStringLiteral("CK_SpecRepeat"), s.specRepeat);
    m_model = box(QStringLiteral("型号相同"), QStringLiteral("CK_ModelRepeat"), s.modelRepeat);
    auto *group = new QGroupBox(QStringLiteral("商品判重条件"));
    auto *groupLayout = new QVBoxLayout(group);
    for (QCheckBox *c : {m_name, m_code, m_spec, m_model})
        groupLayout->addWidget(c);
    connect(m_notAllowRepeat, &QCheckBox::toggled, group, &QWidget::setEnabled);
    // setChecked ran before the connection was made, so the group's starting state has to be set
    // by hand.
    group->setEnabled(s.notAllowRepeat);

    auto *buttons = new QDialogButtonBox;
    auto *ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    auto *cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &GoodsSetDialog::saveAndClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_notAllowRepeat);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void GoodsSetDialog::saveAndClose()
{
    // Starts from a default-built GoodsSettings. The criteria are saved even while the master box
    // is off, so they keep their values for the next time.
    GoodsSettings s;
    s.notAllowRepeat = m_notAllowRepeat->isChecked();
    s.codeRepeat = m_code->isChecked();
    s.specRepeat = m_spec->isChecked();
    s.modelRepeat = m_model->isChecked();
    // The settings are written before accept, so the caller sees the new values once the dialog
    // has closed.
    s.write(m_ini);
    accept();
}
