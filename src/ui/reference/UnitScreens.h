#pragma once
#include "RecordEditor.h"

class AppContext;
class ClassifierList;
class QLineEdit;

// 商品单位维护: the unit editor.
class UnitEditor : public RecordEditor
{
    Q_OBJECT
public:
    UnitEditor(AppContext &ctx, int id, QWidget *parent = nullptr);
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *remarkEdit() const { return m_remark; }
protected:
    int save() override;
private:
    AppContext &m_ctx;
    int m_id;
    QLineEdit *m_name;
    QLineEdit *m_remark;
};

// The unit list (商品单位) with 上移(&U) and 下移(&F).
ClassifierList *createUnitList(AppContext &ctx, QWidget *parent = nullptr);
// The unit list as a modal window (menu 商品单位维护, the goods editors' "…" button).
void ShowGoodsUnits(AppContext &ctx, QWidget *parent, const Prompter &prompter);
