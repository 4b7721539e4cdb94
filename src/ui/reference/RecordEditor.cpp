/*
 * Builds the base dialog for record editors: a body that starts as one form page and a button row
 * with 确定 and 取消 at its right. Subclasses add fields with addLine and addMemo, which register each
 * widget under its field name, and may replace the body with a tab widget through setBody.
 * Accepting goes through trySave, which calls the subclass's save and closes only on success. run
 * answers the id saved last, so a save made before a cancel is still reported.
 */
#include "RecordEditor.h"
#include "reference/ClassifierGuard.h"
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

RecordEditor::RecordEditor(const QString &objectName, const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_bodyLayout = new QVBoxLayout;
    m_formPage = new QWidget;
    m_form = new QFormLayout(m_formPage);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_bodyLayout->addWidget(m_formPage);
    layout->addLayout(m_bodyLayout, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"));
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"));
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    m_buttons->addWidget(ok);
    m_buttons->addWidget(cancel);
    layout->addLayout(m_buttons);
    connect(ok, &QPushButton::clicked, this, &RecordEditor::accept);
    connect(cancel, &QPushButton::clicked, this, &RecordEditor::reject);
    setMinimumWidth(380);
}

int RecordEditor::run()
{
    // The result of exec is ignored; callers learn of saves only through m_savedId.
    exec();
    return m_savedId;
}

void RecordEditor::setBody(QWidget *body)
{
    // The form page is only taken out of the layout, not deleted, so the subclass can put it into
    // its first tab.
    m_bodyLayout->removeWidget(m_formPage);
    // On a tab the fields keep a margin from the page's frame.
    m_form->setContentsMargins(9, 9, 9, 9);
    m_bodyLayout->addWidget(body);
}

QLineEdit *RecordEditor::addLine(const QString &field, const QString &caption, int maxLength, QFormLayout *form)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("Edt_") + field);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    (form ? form : m_form)->addRow(caption, edit);
    registerField(field, edit);
    return edit;
}

QPlainTextEdit *RecordEditor::addMemo(const QString &field, const QString &caption, QFormLayout *form)
{
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("Memo_") + field);
    memo->setTabChangesFocus(true);
    // Four text lines tall, plus a fixed 12 pixels.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
    (form ? form : m_form)->addRow(caption, memo);
    registerField(field, memo);
    return memo;
}

QPushButton *RecordEditor::addButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    // Index 0 is the stretch, so each added button goes just after it, left of the buttons added
    // before it and of 确定.
    m_buttons->insertWidget(1, button);
    return button;
}

bool RecordEditor::trySave()
{
    try {
        m_savedId = save();
        return true;
    } catch (const FieldError &e) {
        m_prompter.information(this, e.message());
        if (QWidget *w = m_fields.value(e.field())) {
            // A field on another tab: bring its page up first.
            for (QWidget *page = w; page && page != this; page = page->parentWidget()) {
                if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
                    tabs->setCurrentWidget(page);
            }
            w->setFocus();
        }
    } catch (const DbError &e) {
        // A database error is shown without moving the cursor; the editor stays open.
        m_prompter.information(this, e.message());
    }
    return false;
}

void RecordEditor::accept()
{
    if (trySave())
        QDialog::accept();
}
