#pragma once
#include "data/DbError.h"
#include <QList>
#include <QStringList>
#include <QVariant>

class Database;
struct Session;

// A value of a request that breaks a rule: the message and the field the screen puts the cursor in.
class FieldError : public RuleError
{
public:
    FieldError(const QString &field, const QString &message) : RuleError(message), m_field(field) {}
    const QString &field() const { return m_field; }
private:
    QString m_field;
};

// One place that refers to a classifier row: what the message calls it, and a statement that
// answers a row while a reference exists (each '?' is the row's key).
struct Usage
{
    QString what;
    QString sql;
};

// Rules every classifier and access service shares: names, rights, references before a delete.
namespace ClassifierGuard {
// The trimmed name; a FieldError with message when it is empty (blanks only count as empty) or
// longer than maxLength characters.
QString requireName(const QString &name, const QString &field, const QString &message, int maxLength);
// A FieldError when the trimmed text is longer than maxLength; the trimmed text otherwise.
QString checkLength(const QString &text, const QString &field, const QString &caption, int maxLength);
// A RuleError naming the function unless the logged-in user holds the right.
void requireRight(const Session &session, int rightId, const QString &function);
// A RuleError unless the built-in administrator (user 1) is logged in.
void requireAdministrator(const Session &session, const QString &function);
// What refers to key, in the order of usages (each name once).
QStringList usagesOf(Database &db, const QList<Usage> &usages, const QVariant &key);
// A RuleError "<subject>已被<what>使用，不能删除！" listing every usage that refers to key.
void refuseWhenUsed(Database &db, const QList<Usage> &usages, const QVariant &key, const QString &subject);
}
