#pragma once
#include <QString>

class AppContext;
class QWidget;

// The department tree in selection mode (选择(&S) shown), for the bills: answers the chosen
// DeptID and puts its DeptName into name, or answers -1 with an empty name when the window is
// closed without choosing.
int SelectDepartment(AppContext &ctx, QWidget *parent, QString &name);
