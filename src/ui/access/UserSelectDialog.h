#pragma once
#include <QDialog>

class AppContext;
class CheckListTable;

// 选择授权用户: who may use a storage. The pseudo-user 0 "所有人" first, then every active
// ordinary user; the rows of the given id list are ticked.
class UserSelectDialog : public QDialog
{
    Q_OBJECT
public:
    // Result codes: 1 confirmed, -1 cancelled, 0 closed otherwise.
    enum Result { Confirmed = 1, Cancelled = -1, Closed = 0 };

    UserSelectDialog(AppContext &ctx, const QString &userIds, QWidget *parent = nullptr);
    CheckListTable *table() const { return m_table; }
    int resultCode() const { return m_result; }
    // The ticked UserIDs and UserNames in list order, joined by "," (no leading comma).
    QString selectedIds() const;
    QString selectedNames() const;
    // Shows the dialog modally and answers the result code.
    int run();

private:
    CheckListTable *m_table;
    int m_result = Closed;
};
