#pragma once
#include "reference/GoodsSearch.h"
#include <QDialog>

class Database;
class QComboBox;
class QLineEdit;

// 商品检索 (TFm_GoodsSearch): type, texts, price band and custom-field text. 确定(&O) answers the
// criteria (the goods window turns them into a bound condition); 取消(&C) answers nothing.
class GoodsSearchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GoodsSearchDialog(Database &db, QWidget *parent = nullptr);
    // The criteria as filled in (empty after 取消).
    GoodsSearchCriteria criteria() const;

private:
    QComboBox *m_type;
    QLineEdit *m_name, *m_code, *m_spec, *m_model, *m_area, *m_custom;
    QComboBox *m_color;
    QComboBox *m_price;
};
