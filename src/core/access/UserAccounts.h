#pragma once

class Database;

// Rules on user records that hold whichever screen or command changes them.
class UserAccounts
{
public:
    // The built-in administrator: always active, so the program can always be administered.
    static constexpr int kAdministratorId = 1;

    explicit UserAccounts(Database &db) : m_db(db) {}

    // Call before saving a user row with this IsValid: throws RuleError "系统管理员记录不能被删除!"
    // when it would leave user 1 inactive.
    static void checkActive(int userId, bool active);

    // Deletes a user the way the user list does: IsValid = 0 (its id stays valid for old documents
    // and its roles stay). Throws RuleError for user 1 and any other system administrator
    // ("系统管理员记录不能被删除!") and for a user that does not exist ("用户不存在!").
    void deactivate(int userId);

private:
    Database &m_db;
};
