#pragma once
#include "widgets/Prompter.h"
#include <QDialog>
#include <QHash>

class QBoxLayout;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The editor half of the list/editor pattern: fields in a form, 确定(&O) (the default button:
// Enter) saves through the core and closes, 取消(&C) and Esc close without saving. A refusal of
// the core is shown and the cursor goes to the field it names; the editor stays open.
class RecordEditor : public QDialog
{
    Q_OBJECT
public:
    RecordEditor(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    // The id of the record saved last (0 while nothing is saved).
    int savedId() const { return m_savedId; }
    // Runs the editor; answers the id saved last (保存并添加 saves before a cancel), 0 when nothing was saved.
    int run();

    void accept() override;

protected:
    // Writes the record through the core and answers its id; throws DbError to refuse.
    virtual int save() = 0;
    // Saves, showing a refusal; true on success.
    bool trySave();

    // The form of the first page (or of the whole editor).
    QFormLayout *form() const { return m_form; }
    // The page that holds form(); an editor with tabs puts it into its first tab and hands the
    // tab widget to setBody.
    QWidget *formPage() const { return m_formPage; }
    void setBody(QWidget *body);
    QLineEdit *addLine(const QString &field, const QString &caption, int maxLength, QFormLayout *form = nullptr);
    QPlainTextEdit *addMemo(const QString &field, const QString &caption, QFormLayout *form = nullptr);
    // The widget that takes the cursor when the core refuses the field.
    void registerField(const QString &field, QWidget *widget) { m_fields.insert(field, widget); }
    // A button left of 确定(&O).
    QPushButton *addButton(const QString &text, const QString &objectName);
    const Prompter &prompter() const { return m_prompter; }

private:
    Prompter m_prompter = Prompter::messageBoxes();
    QBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_formPage = nullptr;
    QFormLayout *m_form = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QHash<QString, QWidget *> m_fields;
    int m_savedId = 0;
};
