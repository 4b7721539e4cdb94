#pragma once
#include "BillProblem.h"
#include <QList>
#include <QString>

class Database;

// Who may be the counterpart of a bill of some kind: departments, or the partners of some
// CustomerKind values; label is the kind's caption ("供货商", "领用部门" …).
struct CounterpartScope
{
    bool departments = false;
    QList<int> partnerKinds;
    QString label;
};

// One partner or department a typed name may mean, with what tells namesakes apart.
struct CounterpartMatch
{
    int id = 0;
    QString name;
    QString details;    // contact, phone and address of a partner; code of a department
};

// The counterpart of a bill is an existing partner or department of its kind's scope.
namespace BillCounterpart {
// Every counterpart of the scope named exactly so (surrounding blanks ignored), by key.
QList<CounterpartMatch> named(Database &db, const CounterpartScope &scope, const QString &name);
bool exists(Database &db, const CounterpartScope &scope, int id);
// "供货商“…”不存在，是否新建?"
QString missingQuestion(const CounterpartScope &scope, const QString &name);
// "请选择供货商"
QString chooseMessage(const CounterpartScope &scope);
// Adds "请选择…" for field in front of problems unless id names an existing counterpart of the
// scope or a problem of that field is already listed.
void check(Database &db, const CounterpartScope &scope, int id, const QString &field, BillProblems &problems);
}
