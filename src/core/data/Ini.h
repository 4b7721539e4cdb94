#pragma once
#include <QString>

// The workstation's settings file (Tessary.ini). Read at every use, so a value written by one
// screen takes effect at the next read anywhere. Write errors are ignored.
class Ini
{
public:
    explicit Ini(const QString &path) : m_path(path) {}
    QString ReadIni(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    void WriteIni(const QString &section, const QString &key, const QString &value) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue = false) const;
    const QString &path() const { return m_path; }
private:
    QString m_path;
};
