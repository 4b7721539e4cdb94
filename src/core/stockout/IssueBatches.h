#pragma once
#include <QDate>
#include <QList>
#include <QString>

class Database;
struct Session;

// One entry of the batch box of the stock-out confirmation.
struct IssueBatchChoice
{
    QString batchNo;      // empty: first in, first out
    QString text;
    QDate expiry;         // invalid when the batch has none
    bool expired = false;
};

namespace IssueBatches {

// First in, first out, then every batch number of the pair with stock left (batches sharing a
// number as one entry, their remainders added, the earliest expiry), oldest first. Expired:
// the expiry day lies before today.
QList<IssueBatchChoice> choices(Database &db, const Session &session, int goodsId, int storageId, const QDate &today);

// The question asked before issuing from an expired batch.
QString expiredQuestion(const IssueBatchChoice &choice);

} // namespace IssueBatches
