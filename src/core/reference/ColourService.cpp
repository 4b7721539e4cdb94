/*
 * Maintains ColorInfo rows and lets only the built-in administrator change them. Deleting checks
 * goods by the colour's text, since GoodsInfo stores the name rather than the id.
 */
#include "ColourService.h"
#include "ClassifierGuard.h"
#include "data/Database.h"

namespace {
const QString kFunction = QStringLiteral("商品颜色维护");
}

QString ColourService::listSql()
{
    return QStringLiteral("SELECT ColorID, ColorName FROM ColorInfo ORDER BY ColorID");
}

QString ColourService::name(int id) const
{
    return textValue(m_db.scalar(QStringLiteral("SELECT ColorName FROM ColorInfo WHERE ColorID = ?"), {id}));
}

int ColourService::save(int id, const QString &name)
{
    ClassifierGuard::requireAdministrator(m_session, kFunction);
    // Names are trimmed and limited to 30 characters.
    const QString checked = ClassifierGuard::requireName(name, QStringLiteral("ColorName"),
                                                         QStringLiteral("颜色名称不能为空,请输入!"), 30);
    Transaction tx(m_db);
    if (id > 0) {
        // No row updated means the colour was deleted meanwhile.
        if (m_db.execAffected(QStringLiteral("UPDATE ColorInfo SET ColorName = ? WHERE ColorID = ?"), {checked, id}) == 0)
            throw RuleError(QStringLiteral("该颜色已被删除！"));
    } else {
        id = int(m_db.insertReturningId(QStringLiteral("INSERT INTO ColorInfo (ColorName) VALUES (?)"),
                                        QStringLiteral("ColorID"), {checked}));
    }
    tx.commit();
    return id;
}

void ColourService::remove(int id)
{
    ClassifierGuard::requireAdministrator(m_session, kFunction);
    Transaction tx(m_db);
    // The name is read inside the transaction, before the row is deleted, because the reference
    // check needs it.
    const QString colour = name(id);
    // Goods keep the colour as text: a goods item whose colour reads the same uses it.
    if (!colour.trimmed().isEmpty())
        ClassifierGuard::refuseWhenUsed(m_db, {{QStringLiteral("商品资料"), QStringLiteral("SELECT 1 FROM GoodsInfo WHERE Color = ?")}},
                                        colour, QStringLiteral("该颜色"));
    // A blank or missing name skips the reference check, and the row is deleted regardless.
    m_db.exec(QStringLiteral("DELETE FROM ColorInfo WHERE ColorID = ?"), {id});
    tx.commit();
}
