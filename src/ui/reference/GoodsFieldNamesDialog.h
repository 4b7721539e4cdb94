#pragma once
#include "widgets/Prompter.h"
#include <QDialog>

class Database;
class QLineEdit;

// The two caption dialogs of the goods: 商品字段名称维护 (TFm_GoodFieldCustom, six goods-field
// captions) and 自定义字段维护 (TFm_CustomField, names of custom fields one to six). Enter moves to
// the next box; 确定(&O) stores, 取消(&C) or closing drops the changes.
class GoodsFieldNamesDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { GoodsFields, CustomFields };
    GoodsFieldNamesDialog(Database &db, Kind kind, QWidget *parent = nullptr, Prompter prompter = Prompter::messageBoxes());
    QList<QLineEdit *> edits() const { return m_edits; }
    bool saveAndClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Database &m_db;
    Kind m_kind;
    Prompter m_prompter;
    QList<QLineEdit *> m_edits;
};
