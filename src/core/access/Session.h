#pragma once
#include <QSet>
#include <QString>

// Who is logged in. One instance lives as long as the program; logout only clears LoggedIn.
struct Session
{
    bool LoggedIn = false;
    bool MainShown = false;
    int UserID = 0;
    QString UserName;
    QString LoginName;
    int DeptID = 0;
    QString DeptName;
    int UserType = 0;              // 0 = unrestricted rights
    QString CompanyShortName;
    QSet<int> Rights;              // read once per login from the user's roles
    // This workstation issues by receipt batch ([System] OutType "2", 按入库批次出库): a stock-out
    // line's batch number names the batch it takes from; otherwise every issue is first in, first out.
    bool IssueByBatchNo = false;

    bool isAdministrator() const { return UserID == 1; }
    // Rights checked against what the login read; unrestricted users pass every check.
    bool hasRight(int rightId) const { return LoggedIn && (UserType == 0 || Rights.contains(rightId)); }
};
