#pragma once
#include "Prompter.h"
#include "data/NumberEntry.h"
#include <QLineEdit>
#include <optional>

// The entry of one number, in dialogs and in the line grids alike. Typing is never filtered, so
// nothing typed is dropped or changed behind the user's back; the text is read under a
// NumberRule when it is used, and a refused entry is named in a message.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumberEdit(const NumberRule &rule, QWidget *parent = nullptr);

    const NumberRule &rule() const { return m_rule; }
    void setRule(const NumberRule &rule) { m_rule = rule; }
    // Whether an empty entry is allowed (it reads as no value).
    void setOptional(bool optional) { m_optional = optional; }
    bool isOptional() const { return m_optional; }

    // Shows value with the rule's decimals; no value clears the entry.
    void setValue(std::optional<double> value);
    NumberEntry entry() const { return readNumberEntry(text(), m_rule); }

    // The entry's value (nullopt when optional and empty). A refused entry shows
    // "caption：problem" through prompter, gets the focus and returns false.
    bool read(const QString &caption, const Prompter &prompter, std::optional<double> &value);

private:
    NumberRule m_rule;
    bool m_optional = false;
};

// The message of a refused entry: "数量：“1e20”不是数字。", or "数量：不能为空。" for an empty one.
QString numberEntryMessage(const QString &caption, const NumberEntry &entry);
