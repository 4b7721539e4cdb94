/*
 * Dialog that turns a comma-separated id string into ticks and gives the choice back as id and
 * name strings. The first row is pseudo-user 0, followed by the users that UserService lists as
 * selectable. The OK and Cancel buttons record their outcome in m_result before closing. run
 * resets m_result first, so closing by any other means yields Closed.
 */
#include "UserSelectDialog.h"
#include "CheckListTable.h"
#include "access/UserService.h"
#include "app/AppContext.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

UserSelectDialog::UserSelectDialog(AppContext &ctx, const QString &userIds, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFm_SelectUser"));
    setWindowTitle(QStringLiteral("选择授权用户"));
    // Spaces are removed and the text is wrapped in commas, so each id can be sought as ",id,"
    // without matching part of another. For "1, 12" the text becomes ",1,12,"; id 2 searches
    // ",2,", which is absent, while 12 finds ",12,".
    const QString wrapped = QLatin1Char(',') + QString(userIds).remove(QLatin1Char(' ')) + QLatin1Char(',');
    auto ticked = [&wrapped](int id) { return wrapped.contains(QStringLiteral(",%1,").arg(id)); };
    QList<CheckListTable::Row> rows{{0, QStringLiteral("所有人"), {}, ticked(0)}};
    for (const NamedEntry &user : UserService(ctx.database(), ctx.session).selectableUsers())
        rows.append({user.id, user.name, user.detail, ticked(user.id)});

    m_table = new CheckListTable(QStringLiteral("是否选择"), QStringLiteral("员工姓名"), QStringLiteral("所在部门"),
                                 CheckListTable::CheckPlace::BeforeName);
    m_table->setObjectName(QStringLiteral("Grid"));
    m_table->setRows(rows);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"));
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"));
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // m_result is set before accept(), so run reports which button was pressed rather than exec's
    // own code.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_result = Confirmed;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_result = Cancelled;
        reject();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(420, 360);
}

int UserSelectDialog::run()
{
    // Escape and the window's close button do not pass through these handlers, so they leave the
    // reset value Closed.
    m_result = Closed;
    exec();
    return m_result;
}

QString UserSelectDialog::selectedIds() const
{
    QStringList ids;
    for (int id : m_table->checkedIds())
        ids << QString::number(id);
    // Gives an empty string when nothing is ticked.
    return ids.join(QLatin1Char(','));
}

QString UserSelectDialog::selectedNames() const
{
    return m_table->checkedNames().join(QLatin1Char(','));
}
