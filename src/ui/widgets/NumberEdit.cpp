/*
 * Holds a line edit for one number. setValue formats a number with the rule's decimals, and read
 * checks the text under the rule, hands back an accepted value, or names the refused entry and
 * puts the focus back on it.
 */
#include "NumberEdit.h"
#include "data/TextHelpers.h"

NumberEdit::NumberEdit(const NumberRule &rule, QWidget *parent) : QLineEdit(parent), m_rule(rule)
{
    setAlignment(Qt::AlignRight);
}

void NumberEdit::setValue(std::optional<double> value)
{
    setText(value ? plainText(*value, m_rule.decimals) : QString());
}

bool NumberEdit::read(const QString &caption, const Prompter &prompter, std::optional<double> &value)
{
    const NumberEntry e = entry();
    // An empty entry is accepted only when the edit is optional, and any other entry must pass the
    // rule.
    if (e.ok() || (e.empty && m_optional)) {
        value = e.value;
        return true;
    }
    // The message box is placed over the edit's window, not over the edit itself.
    prompter.information(window(), numberEntryMessage(caption, e));
    setFocus();
    selectAll();
    return false;
}

QString numberEntryMessage(const QString &caption, const NumberEntry &entry)
{
    return QStringLiteral("%1：%2").arg(caption, entry.empty ? QStringLiteral("不能为空。") : entry.problem);
}
