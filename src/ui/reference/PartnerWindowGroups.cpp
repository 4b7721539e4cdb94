// The group commands of the partner window and the drops onto its tree.
#include "PartnerGroupTree.h"
#include "PartnerWindow.h"
#include "app/AppContext.h"
#include "widgets/InputText.h"

void PartnerWindow::reloadGroups(int currentGroupId)
{
    // Only a DbError is caught here: it is shown and the list is left as it was.
    try {
        m_tree->setGroups(PartnerGroups(m_ctx.database(), m_ctx.session).list(m_kind), currentGroupId);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    // Whatever group the tree ends up with as current is listed; with no current group the list is
    // not reloaded.
    if (const int id = m_tree->currentGroupId())
        listGroup(id);
}

void PartnerWindow::addGroup(int parentId)
{
    QString name;
    if (!InputText(this, QStringLiteral("添加新组"), QStringLiteral("请输入新组名"), name))
        return;
    int id = 0;
    // Only a group the core accepted is reloaded, and its new id becomes the current group.
    if (attempt([&] { id = PartnerGroups(m_ctx.database(), m_ctx.session).add(m_kind, parentId, name); }))
        reloadGroups(id);
}

void PartnerWindow::addSiblingGroup()
{
    addGroup(m_tree->parentOf(m_tree->currentGroupId()));
}

void PartnerWindow::addSubGroup()
{
    addGroup(m_tree->currentGroupId());
}

void PartnerWindow::renameGroup()
{
    const int id = m_tree->currentGroupId();
    if (id == 0)
        return;
    // The input box starts from the group's present text.
    QString name = m_tree->currentItem()->text(0);
    if (InputText(this, QStringLiteral("重命名"), QStringLiteral("请输入新组名"), name))
        renameGroupTo(id, name);
}

void PartnerWindow::renameGroupTo(int groupId, const QString &name)
{
    attempt([&] { PartnerGroups(m_ctx.database(), m_ctx.session).rename(groupId, name); });
    // Also after a refusal: the tree shows what is stored, not the text typed in place.
    m_tree->setGroups(PartnerGroups(m_ctx.database(), m_ctx.session).list(m_kind), groupId);
}

void PartnerWindow::deleteGroup()
{
    const int id = m_tree->currentGroupId();
    if (id == 0 || !m_prompter.question(this, QStringLiteral("您确定要删除当前节点吗?")))
        return;
    if (attempt([&] { PartnerGroups(m_ctx.database(), m_ctx.session).remove(id); }))
        reloadGroups(m_tree->parentOf(id));
}

void PartnerWindow::moveGroupToRoot()
{
    if (const int id = m_tree->currentGroupId())
        moveGroup(id, 0);
}

bool PartnerWindow::moveGroup(int groupId, int targetGroupId)
{
    // Dropped where it already is (or onto itself): nothing to do.
    if (groupId == 0 || groupId == targetGroupId || m_tree->parentOf(groupId) == targetGroupId)
        return false;
    if (!attempt([&] { PartnerGroups(m_ctx.database(), m_ctx.session).move(groupId, targetGroupId); }))
        return false;
    reloadGroups(groupId);
    return true;
}

bool PartnerWindow::movePartners(const QList<int> &customerIds, int targetGroupId)
{
    // A target of 0 is refused: partners can only be moved into a group, never to the root.
    if (customerIds.isEmpty() || targetGroupId == 0)
        return false;
    if (!attempt([&] { Partners(m_ctx.database(), m_ctx.session).moveToGroup(customerIds, targetGroupId); }))
        return false;
    // The list then shows the target group.
    reloadGroups(targetGroupId);
    return true;
}
