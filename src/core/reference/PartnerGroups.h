#pragma once
#include "PartnerKinds.h"
#include <QList>
#include <QString>

class Database;
struct Session;

struct PartnerGroup
{
    int groupId = 0;
    QString name;
    int parentId = 0;    // 0 = top level
};

// The group tree of one partner kind (CustomerGroup). Changes need the kind's right; each is one
// transaction; names are trimmed and bound.
class PartnerGroups
{
public:
    PartnerGroups(Database &db, const Session &session);

    // Every group of the kind, in the order they were created.
    QList<PartnerGroup> list(PartnerKind kind) const;
    // A new group under parentId (0: top level); returns its key. Blank names: "分组名称不能为空！".
    int add(PartnerKind kind, int parentId, const QString &name);
    void rename(int groupId, const QString &name);
    // Refused while partners belong to the group or it has sub-groups (the messages of the window).
    void remove(int groupId);
    // Puts the group under newParentId (0: top level). A group never goes into itself or its own
    // sub-tree, nor under a group of another kind.
    void move(int groupId, int newParentId);
    // The top-level group of that name, created when there is none (scripted imports).
    int findOrCreate(PartnerKind kind, const QString &name);
    // Gives each partner kind that has no group its default group ("供应商", "客户", "往来单位"),
    // so partners can be added at once; run when a database is opened. No right is needed.
    static void addDefaultGroups(Database &db);
    // Where a partner created from a bill goes: the kind's first group, else its default group.
    int groupForNew(PartnerKind kind);

    static inline const QString kBlankName = QStringLiteral("分组名称不能为空！");
    static inline const QString kHasPartners = QStringLiteral("该分组下有数据，该分组不能被删除！");
    static inline const QString kHasChildren = QStringLiteral("该分组下还有子分组，该分组不能被删除！");
    static inline const QString kIntoOwnSubtree = QStringLiteral("不能把分组移到它自己或它的下级分组中！");

private:
    PartnerKind kindOf(int groupId) const;    // throws when the group does not exist
    QString checkedName(const QString &name) const;

    Database &m_db;
    const Session &m_session;
};
