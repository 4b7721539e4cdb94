/*
 * Declares the colour editor, which edits one ColorName, and the functions that build the colour
 * list and show it modally.
 */
#pragma once
#include "RecordEditor.h"

class AppContext;
class ClassifierList;
class QLineEdit;

// 颜色编辑: the colour editor.
class ColourEditor : public RecordEditor
{
    Q_OBJECT
public:
    ColourEditor(AppContext &ctx, int id, QWidget *parent = nullptr);
    QLineEdit *nameEdit() const { return m_name; }
protected:
    int save() override;
private:
    AppContext &m_ctx;
    int m_id;
    QLineEdit *m_name;
};

// The colour list (商品颜色设置); the built-in administrator's.
ClassifierList *createColourList(AppContext &ctx, QWidget *parent = nullptr);
// Blocks until the modal list closes through 退出 or Esc.
void ShowColours(AppContext &ctx, QWidget *parent, const Prompter &prompter);
