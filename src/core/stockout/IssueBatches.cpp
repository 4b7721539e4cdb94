/*
 * Builds the batch choices for issuing one goods from one storage. Entry 0 is always first in,
 * first out, and each further entry is one batch number of the open batches. remaining runs
 * parallel to list, index for index, and sums the stock per entry until the texts are built.
 */
#include "IssueBatches.h"
#include "data/TextHelpers.h"
#include "engine/BatchLayers.h"

namespace IssueBatches {

QList<IssueBatchChoice> choices(Database &db, const Session &session, int goodsId, int storageId, const QDate &today)
{
    QList<IssueBatchChoice> list{{QString(), QStringLiteral("先进先出"), QDate(), false}};
    QList<double> remaining{0};
    for (const OpenBatch &batch : BatchLayers(db, session).OpenBatches(goodsId, storageId)) {
        if (batch.batchNo.trimmed().isEmpty())
            continue;
        const QDate expiry = batch.expiryDate.date();
        qsizetype at = 1;
        // Linear search from 1 for an entry with the same number: two open batches "A" with 5 and
        // 3 left, expiring on day 10 and day 7, become one entry with 8 left and day 7.
        while (at < list.size() && list.at(at).batchNo != batch.batchNo)
            ++at;
        if (at == list.size()) {
            list.append({batch.batchNo, QString(), expiry, false});
            remaining.append(0);
        } else if (expiry.isValid() && (!list.at(at).expiry.isValid() || expiry < list.at(at).expiry)) {
            list[at].expiry = expiry;
        }
        remaining[at] += batch.remaining;
    }
    for (qsizetype i = 1; i < list.size(); ++i) {
        IssueBatchChoice &c = list[i];
        // A batch that expires today is not expired, and a batch without an expiry never is.
        c.expired = c.expiry.isValid() && c.expiry < today;
        c.text = QStringLiteral("%1  剩余 %2").arg(c.batchNo, plainText(remaining.at(i)));
        if (c.expiry.isValid())
            c.text += QStringLiteral("  有效期至 %1").arg(formatDate(c.expiry));
        if (c.expired)
            c.text += QStringLiteral("  已过期");
    }
    return list;
}

QString expiredQuestion(const IssueBatchChoice &choice)
{
    return QStringLiteral("批次 %1 已过期（有效期至 %2），是否继续出库?").arg(choice.batchNo, formatDate(choice.expiry));
}

} // namespace IssueBatches
