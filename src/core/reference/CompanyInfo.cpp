/*
 * Reads and writes the company's single details row through kColumns, which pairs each CompanyInfo
 * field with a CompanyRecord member and its caption. load and save both walk that table in order,
 * so the SELECT positions, the UPDATE placeholders and the values list stay aligned. save also
 * checks the right, the text widths and a non-blank short name, then copies the short name into
 * the session.
 */
#include "CompanyInfo.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "data/Database.h"
#include "TextWidths.h"

namespace {

struct CompanyColumn
{
    const char *field;
    QString CompanyRecord::*member;
    const char *label;
};

// This order is the column order of every statement: shortName must stay first because save reads
// values.first() as the short name, and the INSERT's eight placeholders follow this count.
const CompanyColumn kColumns[] = {
    {"ShortName", &CompanyRecord::shortName, "公司简称"}, {"FullName", &CompanyRecord::fullName, "公司全称"},
    {"Address", &CompanyRecord::address, "公司地址"},     {"ContactPhone", &CompanyRecord::contactPhone, "电话号码"},
    {"LegalMan", &CompanyRecord::legalMan, "法人代表"},   {"FaxNum", &CompanyRecord::faxNum, "传真号码"},
    {"ZipCode", &CompanyRecord::zipCode, "邮政编码"},     {"Remark", &CompanyRecord::remark, "备注"},
};

QString fieldList(const QString &suffix)
{
    QStringList parts;
    for (const CompanyColumn &c : kColumns)
        parts << QLatin1String(c.field) + suffix;
    return parts.join(QStringLiteral(", "));
}

} // namespace

CompanyRecord CompanyInfo::load() const
{
    CompanyRecord record;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + fieldList({}) + QStringLiteral(" FROM CompanyInfo ORDER BY ID"));
    if (q.next()) {
        int i = 0;
        for (const CompanyColumn &c : kColumns)
            record.*c.member = textValue(q.value(i++));
    }
    return record;
}

void CompanyInfo::save(const CompanyRecord &record)
{
    AccessGuard::requireRight(m_session, RightId::Company);
    QVariantList values;
    for (const CompanyColumn &c : kColumns) {
        const QString value = (record.*c.member).trimmed();
        checkTextWidth(value, QStringLiteral("CompanyInfo"), QLatin1String(c.field), QString::fromUtf8(c.label));
        values << value;
    }
    if (values.first().toString().isEmpty())
        throw RuleError(kBlankShortName);

    Transaction tx(m_db);
    // MIN(ID) picks the same row load reads first; on an empty table MIN gives NULL, which sends
    // the write to the INSERT with ID 1.
    const QVariant id = m_db.scalar(QStringLiteral("SELECT MIN(ID) FROM CompanyInfo"));
    if (id.isValid() && !id.isNull())
        m_db.exec(QStringLiteral("UPDATE CompanyInfo SET ") + fieldList(QStringLiteral(" = ?")) + QStringLiteral(" WHERE ID = ?"),
                  values + QVariantList{id});
    else
        m_db.exec(QStringLiteral("INSERT INTO CompanyInfo (ID, ") + fieldList({}) + QStringLiteral(") VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  values);
    tx.commit();
    // Set only after commit has returned.
    m_session.CompanyShortName = values.first().toString();
}
