/*
 * Collects the serial numbers of one bill line, working on a copy of the line's serials. Enter in
 * the box adds the typed serial once SerialNumbers::entryProblem raises no objection against the
 * list, the line amount and the other lines' serials. If the optional question callback returns a
 * question, the user must also agree to it, and agreed serials are kept in m_agreed as well. Enter
 * on an empty box accepts the dialog, and Delete in the list or the 删除 button removes the selected
 * serial.
 */
#include "SerialNumbersDialog.h"
#include "GuardedSlot.h"
#include "data/DbError.h"
#include "documents/SerialNumbers.h"
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SerialNumbersDialog::SerialNumbersDialog(const BillLine &line, QStringList otherSerials, Question question, Prompter prompter,
                                         QWidget *parent)
    : QDialog(parent), m_line(line), m_serials(line.serials), m_others(std::move(otherSerials)), m_question(std::move(question)),
      m_prompter(std::move(prompter))
{
    setObjectName(QStringLiteral("TFm_SerialNumbers"));
    setWindowTitle(QStringLiteral("串号"));
    auto *layout = new QVBoxLayout(this);
    QString goods = line.goodsName;
    if (!line.spec.isEmpty())
        goods += QStringLiteral("  ") + line.spec;
    auto *goodsLabel = new QLabel(QStringLiteral("商品：") + goods, this);
    goodsLabel->setObjectName(QStringLiteral("Lbl_Goods"));
    layout->addWidget(goodsLabel);

    auto *entry = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("串号(&N)"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edt_Serial"));
    m_edit->setMaxLength(SerialNumbers::kMaxSerialLength + 1);    // one more: a too long scan is said, not cut
    caption->setBuddy(m_edit);
    entry->addWidget(caption);
    entry->addWidget(m_edit, 1);
    layout->addLayout(entry);
    auto *hint = new QLabel(QStringLiteral("扫描或输入串号后按回车；串号输完后在空白处按回车结束"), this);
    hint->setStyleSheet(QStringLiteral("color: blue;"));
    layout->addWidget(hint);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List_Serials"));
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);

    auto *bottom = new QHBoxLayout;
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Lbl_Count"));
    bottom->addWidget(m_count, 1);
    m_remove = new QPushButton(QStringLiteral("删除(&D)"), this);
    m_remove->setObjectName(QStringLiteral("Btn_Remove"));
    m_remove->setAutoDefault(false);
    bottom->addWidget(m_remove);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // With no default button, Enter never clicks 确定 by itself; Enter closes the dialog only from
    // an empty box, through eventFilter.
    for (QAbstractButton *b : buttons->buttons()) {
        if (auto *push = qobject_cast<QPushButton *>(b)) {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
    }
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    m_edit->installEventFilter(this);
    connect(m_remove, &QPushButton::clicked, this, &SerialNumbersDialog::removeSelected);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(420, 460);
    refresh();
    m_edit->setFocus();
}

// Carries text typed on the grid into the box with the cursor after it, so the rest of a scan is
// appended rather than replacing it.
void SerialNumbersDialog::setTypedText(const QString &text)
{
    m_edit->setText(text);
    m_edit->setFocus();
    m_edit->end(false);
}

void SerialNumbersDialog::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Showing gives the box the focus as Tab would, selecting its text: the next key of a scan
    // would replace the first one typed on the grid.
    if (visible) {
        m_edit->deselect();
        m_edit->end(false);
    }
}

bool SerialNumbersDialog::addTyped()
{
    const QString serial = m_edit->text().trimmed();
    QString problem = SerialNumbers::entryProblem(serial, m_serials, m_line.amount, m_others);
    bool asked = false;
    // The question is asked only for a serial entryProblem accepts, and an empty question means
    // none is needed.
    if (problem.isEmpty() && m_question) {
        QString question;
        // When RunGuarded returns false the serial is not added and the box keeps its text.
        if (!RunGuarded(this, m_prompter, [&] { question = m_question(serial); }))
            return false;
        if (!question.isEmpty()) {
            if (!m_prompter.question(this, question)) {
                // Declining selects the text so the next scan replaces it.
                m_edit->selectAll();
                return false;
            }
            asked = true;
        }
    }
    if (!problem.isEmpty()) {
        m_prompter.information(this, problem);
        // The next scan replaces the refused one.
        m_edit->setFocus();
        m_edit->selectAll();
        return false;
    }
    m_serials << serial;
    if (asked)
        m_agreed << serial;
    m_edit->clear();
    refresh();
    m_list->scrollToBottom();
    return true;
}

void SerialNumbersDialog::removeSelected()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_serials.size())
        return;
    // The serial also leaves the agreed list, so a removed and re-entered serial is asked about
    // again.
    m_agreed.removeAll(m_serials.at(row));
    m_serials.removeAt(row);
    refresh();
    // Keeps the same position or moves up to the new last serial: removing row 2 of 3 selects row
    // 1, and an empty list gets -1, leaving no current row.
    m_list->setCurrentRow(qMin(row, int(m_serials.size()) - 1));
}

void SerialNumbersDialog::refresh()
{
    m_list->clear();
    m_list->addItems(m_serials);
    // Shows how many serials are entered beside the line amount, for example 已录入 3 个，数量 5.
    m_count->setText(QStringLiteral("已录入 %1 个，数量 %2").arg(m_serials.size()).arg(m_line.amount));
    m_remove->setEnabled(!m_serials.isEmpty());
}

bool SerialNumbersDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == m_edit && enter) {
            // Trimmed text decides, so a box holding only spaces finishes the dialog rather than
            // adding a blank serial.
            if (m_edit->text().trimmed().isEmpty())
                accept();
            else
                addTyped();
            // The key is consumed so neither the line edit nor the dialog acts on it again.
            return true;
        }
        if (watched == m_list && key->key() == Qt::Key_Delete) {
            removeSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
