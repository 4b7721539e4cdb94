/*
 * Keeps one session's map from statement text to the name it is prepared under on the server, and
 * builds the SQL that runs such a statement. find and add both take the next value of one shared
 * use counter, so each entry's lastUse orders the entries by how recently they were used. add
 * drops the least recently used entry when the map is full and leaves its name in m_evicted for
 * the caller to deallocate. numberedPlaceholders and executeText rewrite "?" placeholders and
 * format the bound values through the connection's driver.
 */
#include "ServerStatements.h"
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QUuid>

namespace {
// A value the driver sends as NULL (a null string, date or time counts, as in the driver).
bool isNullValue(const QVariant &value)
{
    // A variant with no value at all is null whatever its type.
    if (value.isNull())
        return true;
    // A typed value can still hold nothing: a null string or byte array, an invalid date or time,
    // or a null uuid also counts as NULL, while an empty but non-null string does not.
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime *>(value.constData())->isValid();
    case QMetaType::QDate:
        return !static_cast<const QDate *>(value.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime *>(value.constData())->isValid();
    case QMetaType::QUuid:
        return static_cast<const QUuid *>(value.constData())->isNull();
    default:
        return false;
    }
}
}

std::optional<QString> ServerStatements::find(const QString &sql)
{
    const auto found = m_statements.find(sql);
    if (found == m_statements.end())
        return std::nullopt;
    // Each hit takes a higher counter value than every earlier use, so the smallest lastUse always
    // marks the entry touched longest ago.
    found->lastUse = ++m_uses;
    return found->name;
}

QString ServerStatements::add(const QString &sql)
{
    // Cleared on every add, so evicted() names only a statement that this call dropped.
    m_evicted.clear();
    // Linear scan for the smallest lastUse: for entries last used at 3, 9 and 5, the one at 3
    // goes.
    if (m_statements.size() >= kCapacity) {
        auto oldest = m_statements.begin();
        for (auto it = m_statements.begin(); it != m_statements.end(); ++it) {
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        }
        m_evicted = oldest->name;
        m_statements.erase(oldest);
    }
    // m_serial is not reset by forget, so this object never hands out the same name twice.
    const QString name = QStringLiteral("tsq_%1").arg(++m_serial);
    m_statements.insert(sql, {name, ++m_uses});
    return name;
}

void ServerStatements::forget()
{
    m_statements.clear();
    m_evicted.clear();
}

bool ServerStatements::makesStale(const QString &sql)
{
    // Anchored at the start after optional whitespace, so a keyword later in the text does not
    // match.
    static const QRegularExpression kStatement(QStringLiteral("^\\s*(CREATE|ALTER|DROP|DEALLOCATE|DISCARD)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    return kStatement.match(sql).hasMatch();
}

QString ServerStatements::numberedPlaceholders(const QString &sql)
{
    QString result;
    result.reserve(sql.size() + sql.size() / 4);
    QChar closingQuote;
    int count = 0;
    for (const QChar ch : sql) {
        // Inside a quoted run, every character is copied unchanged until the same quote character
        // closes the run.
        if (!closingQuote.isNull()) {
            if (ch == closingQuote)
                closingQuote = QChar();
            result += ch;
        } else if (ch == QLatin1Char('?')) {
            // For example, "a = ? AND b = '?'" becomes "a = $1 AND b = '?'".
            result += QLatin1Char('$') + QString::number(++count);
        } else {
            if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`'))
                closingQuote = ch;
            result += ch;
        }
    }
    return result;
}

QString ServerStatements::executeText(const QSqlDatabase &connection, const QString &name, const QVariantList &params)
{
    if (params.isEmpty())
        return QStringLiteral("EXECUTE ") + name;
    const QSqlDriver *driver = connection.driver();
    QString values;
    for (const QVariant &value : params) {
        // A field left without a value is null, and formatValue writes it as NULL.
        QSqlField field(QString(), value.metaType());
        if (!isNullValue(value))
            field.setValue(value);
        if (!values.isEmpty())
            values += QStringLiteral(", ");
        // Values are joined in parameter order, matching $1, $2 and so on.
        values += driver->formatValue(field);
    }
    return QStringLiteral("EXECUTE ") + name + QStringLiteral(" (") + values + QLatin1Char(')');
}
