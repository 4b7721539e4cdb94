#pragma once
#include <QString>
#include <stdexcept>

// An error raised by the core: a failed statement, a broken rule, a missing record.
// The message is the text a screen shows to the user as it stands.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, const QString &detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail) {}
    const QString &message() const { return m_message; }
    // Driver text or statement for logs and tests; never needed to understand the failure.
    const QString &detail() const { return m_detail; }
private:
    QString m_message;
    QString m_detail;
};

// A rule of the program was broken by the request (bad input, missing right, unknown document).
class RuleError : public DbError
{
public:
    using DbError::DbError;
};
