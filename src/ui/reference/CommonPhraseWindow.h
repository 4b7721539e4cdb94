#pragma once
#include "RecordEditor.h"
#include <QDialog>

class AppContext;
class ClassifierList;
class QLineEdit;
class QPlainTextEdit;

// 常用语编辑: one phrase (id 0: a new one of the type). Nothing is stored until 确定.
class CommonPhraseEditor : public RecordEditor
{
    Q_OBJECT
public:
    CommonPhraseEditor(AppContext &ctx, int type, int id, QWidget *parent = nullptr);
    QPlainTextEdit *contentEdit() const { return m_content; }
    QLineEdit *remarkEdit() const { return m_remark; }

protected:
    int save() override;

private:
    AppContext &m_ctx;
    int m_type;
    int m_id;
    QPlainTextEdit *m_content;
    QLineEdit *m_remark;
};

// 常用语维护: the phrases of one type with 添加, 删除, 修改, 选择 and 退出. 选择, a double-click
// or Enter takes the current phrase and closes; any other way out leaves the choice empty.
class CommonPhraseWindow : public QDialog
{
    Q_OBJECT
public:
    CommonPhraseWindow(AppContext &ctx, int type, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter);
    ClassifierList *list() const { return m_list; }
    // 选择: the current phrase's content becomes the choice (nothing happens on an empty list).
    void choose();
    QString chosen() const { return m_chosen; }

private:
    AppContext &m_ctx;
    ClassifierList *m_list;
    QString m_chosen;
};

// Runs the phrase window of a type modally; the chosen content, or empty text when none was chosen.
QString PickCommonPhrase(QWidget *parent, AppContext &ctx, int type, const Prompter &prompter = Prompter::messageBoxes());
