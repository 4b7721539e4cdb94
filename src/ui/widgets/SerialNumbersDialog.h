#pragma once
#include "Prompter.h"
#include "documents/BillLine.h"
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// 串号 of one bill line, for the keyboard and for scanners (a scanner types the serial and
// Enter): each Enter adds the typed serial to the list, Enter on the empty box finishes. A
// serial the rules refuse (comma, length, a duplicate in the bill, more than the quantity) is
// said and left selected for the next scan; one the question hook asks about is added only on 是.
// Delete in the list, or 删除, removes the selected serial.
class SerialNumbersDialog : public QDialog
{
    Q_OBJECT
public:
    // The question about a serial before it is accepted (it is in stock from another receipt);
    // empty when there is none. May throw DbError.
    using Question = std::function<QString(const QString &serial)>;

    // otherSerials: those of the bill's other lines.
    SerialNumbersDialog(const BillLine &line, QStringList otherSerials, Question question, Prompter prompter,
                        QWidget *parent = nullptr);

    // Starts the box with what was typed on the grid's cell.
    void setTypedText(const QString &text);
    QStringList serials() const { return m_serials; }
    // Serials added after a question answered 是.
    QStringList agreed() const { return m_agreed; }
    QLineEdit *serialEdit() const { return m_edit; }
    QListWidget *list() const { return m_list; }

    // Adds the box's serial when the rules allow; true when added.
    bool addTyped();
    void removeSelected();

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    BillLine m_line;
    QStringList m_serials;
    QStringList m_others;
    QStringList m_agreed;
    Question m_question;
    Prompter m_prompter;
    QLabel *m_count;
    QLineEdit *m_edit;
    QListWidget *m_list;
    QPushButton *m_remove;
};
