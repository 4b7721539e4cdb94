/*
 * Hashes every value of every row the statements return into one SHA-1. Separator bytes after each
 * value, row and statement mean that shifting a value between columns, rows or statements changes
 * the fingerprint.
 */
#include "StoredVersion.h"
#include "data/Database.h"
#include "data/TextHelpers.h"
#include <QCryptographicHash>
#include <QSqlRecord>

QByteArray storedFingerprint(const Database &db, const QList<BoundSql> &statements)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (qsizetype s = 0; s < statements.size(); ++s) {
        QSqlQuery q = db.exec(statements.at(s).sql, statements.at(s).params);
        int rows = 0;
        while (q.next()) {
            ++rows;
            for (int i = 0; i < q.record().count(); ++i) {
                hash.addData(plainText(normaliseDateText(q.value(i))).toUtf8());
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        }
        // Only an empty first statement gives the empty result; an empty lines statement still
        // hashes its separator.
        if (s == 0 && rows == 0)
            return {};
        hash.addData(QByteArrayView("\x1d", 1));
    }
    return hash.result();
}
