#pragma once
#include "data/DbError.h"
#include <QList>
#include <QString>

// One reason a document cannot be saved: the field it concerns (a header column name, or
// "Lines" with the line's index) and the message shown to the user as it stands.
struct BillProblem
{
    QString field;
    QString message;
    int line = -1;    // index of the line for line problems
};

// In the order the checks run; the screen shows the first and puts the focus on its field.
using BillProblems = QList<BillProblem>;

// Raised by a save whose document breaks a rule; carries every problem, the first as message.
class BillValidationError : public RuleError
{
public:
    explicit BillValidationError(BillProblems problems)
        : RuleError(problems.isEmpty() ? QString() : problems.first().message), m_problems(std::move(problems)) {}
    const BillProblems &problems() const { return m_problems; }
private:
    BillProblems m_problems;
};

// The stored document changed or vanished since it was read (another workstation); the screen
// says so and reads it again.
class ConcurrentChangeError : public RuleError
{
public:
    ConcurrentChangeError(const QString &message, bool deleted) : RuleError(message), m_deleted(deleted) {}
    bool deleted() const { return m_deleted; }
private:
    bool m_deleted;
};
