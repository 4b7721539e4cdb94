/*
 * Reads and writes named text values in the SysParam table, one row per ParamName.
 */
#include "SysParams.h"
#include "Database.h"

QString SysParams::GetSysParam(const QString &name) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ParamValue FROM SysParam WHERE ParamName = ?"), {name});
    if (q.next())
        return textValue(q.value(0));
    m_db.exec(QStringLiteral("INSERT INTO SysParam (ParamName) VALUES (?)"), {name});
    return {};
}

int SysParams::GetSysParamInt(const QString &name, int defaultValue) const
{
    const QString text = GetSysParam(name).trimmed();
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    const int value = text.toInt(&ok);
    // Surrounding spaces are trimmed first, so " 7 " gives 7; "12abc" fails toInt and gives 0, not
    // the default.
    return ok ? value : 0;
}

void SysParams::SetSysParam(const QString &name, const QString &value) const
{
    m_db.exec(QStringLiteral("UPDATE SysParam SET ParamValue = ? WHERE ParamName = ?"), {value, name});
}
