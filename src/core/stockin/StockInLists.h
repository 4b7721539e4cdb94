#pragma once
#include <QList>
#include <QString>
#include <utility>

class Database;

using KeyedNames = QList<std::pair<int, QString>>;

// Pick lists of the stock-in editor.
namespace StockInLists {
// The counterparts of a kind: departments for kinds 3 and 4, else partners of the kind's
// CustomerKind values; by name.
KeyedNames counterparts(Database &db, int stockTypeId);
// Departments, or the partners of the CustomerKind values; by name.
KeyedNames counterparts(Database &db, bool departments, const QList<int> &partnerKinds);
// Names of the storages, in the order of the ids (unknown ids left out).
KeyedNames storages(Database &db, const QList<int> &storageIds);
}
