#pragma once
#include "data/Ini.h"
#include <QDialog>

class QCheckBox;

// 设置 (TFm_GoodsSet): the duplicate rule of the goods editor in [Goods] of Tessary.ini.
class GoodsSetDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GoodsSetDialog(const Ini &ini, QWidget *parent = nullptr);
    // 确定(&O): writes all keys and closes.
    void saveAndClose();

private:
    Ini m_ini;
    QCheckBox *m_notAllowRepeat, *m_name, *m_code, *m_spec, *m_model;
};
