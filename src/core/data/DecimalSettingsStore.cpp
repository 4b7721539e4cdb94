/*
 * Loads and stores the three decimal counts in DecimaLengthSet, clamping every count into
 * 0..kMaxDecimals both when reading and when writing.
 */
#include "DecimalSettingsStore.h"
#include "Database.h"

namespace {

int clampDecimals(int value)
{
    return qBound(0, value, DecimalSettingsStore::kMaxDecimals);
}

int storedDecimals(const QVariant &value, int fallback)
{
    // A NULL column keeps the fallback; any other value is clamped, so 12 reads as 8 and -1 as 0.
    return value.isNull() ? fallback : clampDecimals(value.toInt());
}

} // namespace

DecimalSettings DecimalSettingsStore::load() const
{
    DecimalSettings settings;
    QSqlQuery query = m_db.exec(QStringLiteral(
        "SELECT AmountLength, PriceLength, MoneyLength FROM DecimaLengthSet ORDER BY ID"));
    // Only the row with the lowest ID is read; with no row all three keep their defaults.
    if (query.next()) {
        settings.amount = storedDecimals(query.value(0), settings.amount);
        settings.price = storedDecimals(query.value(1), settings.price);
        settings.money = storedDecimals(query.value(2), settings.money);
    }
    return settings;
}

void DecimalSettingsStore::save(const DecimalSettings &settings) const
{
    const QVariantList values{clampDecimals(settings.amount), clampDecimals(settings.price),
                              clampDecimals(settings.money)};
    Transaction transaction(m_db);
    // The UPDATE has no WHERE, so every row gets the values; only an empty table gets a new row
    // with ID 1.
    const int changed = m_db.execAffected(
        QStringLiteral("UPDATE DecimaLengthSet SET AmountLength = ?, PriceLength = ?, MoneyLength = ?"), values);
    if (changed == 0)
        m_db.exec(QStringLiteral("INSERT INTO DecimaLengthSet (ID, AmountLength, PriceLength, MoneyLength) "
                                 "VALUES (1, ?, ?, ?)"), values);
    transaction.commit();
}
