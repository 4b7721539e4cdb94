#pragma once
#include "reports/BoundSql.h"
#include <QByteArray>

class Database;

// A fingerprint of what the statements read (a document's header, then its lines), for telling
// whether another workstation changed the document since it was read. Empty when the first
// statement returns no row (the document is gone).
QByteArray storedFingerprint(const Database &db, const QList<BoundSql> &statements);
