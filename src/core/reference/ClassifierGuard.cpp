/*
 * Shared checks for the classifier services: trimmed names with length limits raised as
 * FieldError, right checks passed on to AccessGuard, and reference lookups that block deletes.
 */
#include "ClassifierGuard.h"
#include "access/AccessGuard.h"
#include "access/Session.h"
#include "data/Database.h"

namespace ClassifierGuard {

QString requireName(const QString &name, const QString &field, const QString &message, int maxLength)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw FieldError(field, message);
    // An empty caption makes the length message say 名称.
    return checkLength(trimmed, field, QString(), maxLength);
}

QString checkLength(const QString &text, const QString &field, const QString &caption, int maxLength)
{
    const QString trimmed = text.trimmed();
    // A maxLength of 0 or below means no limit; size counts UTF-16 code units.
    if (maxLength > 0 && trimmed.size() > maxLength)
        throw FieldError(field, (caption.isEmpty() ? QStringLiteral("名称") : caption)
                                    + QStringLiteral("不能超过%1个字符！").arg(maxLength));
    return trimmed;
}

void requireRight(const Session &session, int rightId, const QString &function)
{
    AccessGuard::requireRight(session, rightId, function);
}

void requireAdministrator(const Session &session, const QString &function)
{
    AccessGuard::requireAdministrator(session, function);
}

QStringList usagesOf(Database &db, const QList<Usage> &usages, const QVariant &key)
{
    QStringList found;
    for (const Usage &usage : usages) {
        // A name already found skips its remaining statements, so each name appears once.
        if (found.contains(usage.what))
            continue;
        // Every '?' of the statement is the key (a column pair names it twice).
        QVariantList params;
        for (qsizetype n = usage.sql.count(QLatin1Char('?')); n > 0; --n)
            params << key;
        // A valid scalar means at least one referencing row exists.
        if (db.scalar(usage.sql + QStringLiteral(" LIMIT 1"), params).isValid())
            found << usage.what;
    }
    return found;
}

void refuseWhenUsed(Database &db, const QList<Usage> &usages, const QVariant &key, const QString &subject)
{
    const QStringList found = usagesOf(db, usages, key);
    // For example, subject 该库位 with found 库位流水 and 盘点单 gives 该库位已被库位流水、盘点单使用，不能删除！
    if (!found.isEmpty())
        throw RuleError(QStringLiteral("%1已被%2使用，不能删除！").arg(subject, found.join(QStringLiteral("、"))));
}
}
