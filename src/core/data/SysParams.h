#pragma once
#include <QString>

class Database;

// Named parameters kept in the database and shared by every workstation.
class SysParams
{
public:
    explicit SysParams(Database &db) : m_db(db) {}
    // The value, or empty text; an unknown name gets its (empty) row so a later SetSysParam sticks.
    QString GetSysParam(const QString &name) const;
    // Empty gives the default; text that is no integer gives 0.
    int GetSysParamInt(const QString &name, int defaultValue) const;
    // Updates an existing row only: a name never read stays absent.
    void SetSysParam(const QString &name, const QString &value) const;
private:
    Database &m_db;
};
