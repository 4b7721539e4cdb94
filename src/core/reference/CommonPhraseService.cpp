/*
 * Stores user phrases in CommonPhrase, grouped by PhraseType. add and update check the texts
 * before opening a transaction. Column widths are checked by checkTextWidth and re-raised as
 * FieldError naming the column. Texts are stored as given, untrimmed.
 */
#include "CommonPhraseService.h"
#include "ClassifierGuard.h"
#include "TextWidths.h"
#include "data/Database.h"

namespace {

const QString kTable = QStringLiteral("CommonPhrase");
const QString kGone = QStringLiteral("该常用语已被删除！");

// The width check names the field, so the editor can put the cursor there.
void checkWidth(const QString &value, const QString &column, const QString &label)
{
    try {
        checkTextWidth(value, kTable, column, label);
    } catch (const RuleError &e) {
        // Only the exception type changes; the message is kept.
        throw FieldError(column, e.message());
    }
}

CommonPhrase readPhrase(const QSqlQuery &q)
{
    // Columns must come in the order PhraseID, PhraseType, Content, Remark, as the SELECTs in
    // list() and find() give them.
    return {intValue(q.value(0)), intValue(q.value(1)), textValue(q.value(2)), textValue(q.value(3))};
}

}

QString CommonPhraseService::listSql(int type)
{
    // The type is an int, formatted straight into the text rather than bound.
    return QStringLiteral("SELECT PhraseID, Content, Remark FROM CommonPhrase WHERE PhraseType = %1 ORDER BY PhraseID").arg(type);
}

QList<CommonPhrase> CommonPhraseService::list(int type) const
{
    QList<CommonPhrase> out;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT PhraseID, PhraseType, Content, Remark FROM CommonPhrase "
                                           "WHERE PhraseType = ? ORDER BY PhraseID"),
                            {type});
    while (q.next())
        out << readPhrase(q);
    return out;
}

CommonPhrase CommonPhraseService::find(int id) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT PhraseID, PhraseType, Content, Remark FROM CommonPhrase WHERE PhraseID = ?"), {id});
    if (!q.next())
        throw RuleError(kGone);
    return readPhrase(q);
}

void CommonPhraseService::check(const QString &content, const QString &remark)
{
    // Blanks only count as empty here, but the width checks see the untrimmed text.
    if (content.trimmed().isEmpty())
        throw FieldError(QStringLiteral("Content"), QStringLiteral("请输入常用语!"));
    checkWidth(content, QStringLiteral("Content"), QStringLiteral("常用语"));
    checkWidth(remark, QStringLiteral("Remark"), QStringLiteral("备注"));
}

int CommonPhraseService::add(int type, const QString &content, const QString &remark)
{
    check(content, remark);
    Transaction tx(m_db);
    // The type is not checked against kBillRemark; any int is stored.
    const int id = int(m_db.insertReturningId(QStringLiteral("INSERT INTO CommonPhrase (PhraseType, Content, Remark) VALUES (?, ?, ?)"),
                                              QStringLiteral("PhraseID"), {type, content, remark}));
    tx.commit();
    return id;
}

void CommonPhraseService::update(int id, const QString &content, const QString &remark)
{
    check(content, remark);
    Transaction tx(m_db);
    // No row updated means the phrase was deleted meanwhile.
    if (m_db.execAffected(QStringLiteral("UPDATE CommonPhrase SET Content = ?, Remark = ? WHERE PhraseID = ?"), {content, remark, id}) == 0)
        throw RuleError(kGone);
    tx.commit();
}

void CommonPhraseService::remove(int id)
{
    Transaction tx(m_db);
    // A missing id deletes nothing and raises no error.
    m_db.exec(QStringLiteral("DELETE FROM CommonPhrase WHERE PhraseID = ?"), {id});
    tx.commit();
}
