#pragma once
#include <QString>

class Database;
struct Session;

// The company's own details (the one CompanyInfo row).
struct CompanyRecord
{
    QString shortName, fullName, address, contactPhone, legalMan, faxNum, zipCode, remark;
};

class CompanyInfo
{
public:
    CompanyInfo(Database &db, Session &session) : m_db(db), m_session(session) {}

    // The first row; empty values when the table has none yet.
    CompanyRecord load() const;
    // Writes the first row (adds it when the table is empty) and makes the short name the running
    // program's company name. Needs the company right; a blank short name: "请输入公司简称!".
    void save(const CompanyRecord &record);

    static inline const QString kBlankShortName = QStringLiteral("请输入公司简称!");

private:
    Database &m_db;
    Session &m_session;
};
