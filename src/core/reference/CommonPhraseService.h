#pragma once
#include <QList>
#include <QString>

class Database;

// One stored phrase.
struct CommonPhrase
{
    int id = 0;
    int type = 0;
    QString content;
    QString remark;
};

// Phrases users keep for filling text fields (CommonPhrase); type 1 holds those of bill remarks.
// A phrase needs a content; both texts must fit their columns. Each change is one transaction.
class CommonPhraseService
{
public:
    static constexpr int kBillRemark = 1;

    explicit CommonPhraseService(Database &db) : m_db(db) {}

    // PhraseID, Content, Remark of one type in the order they were added.
    static QString listSql(int type);
    QList<CommonPhrase> list(int type) const;
    // Throws RuleError when the phrase is gone.
    CommonPhrase find(int id) const;
    // Returns the new PhraseID. Throws FieldError ("Content"/"Remark") for bad texts.
    int add(int type, const QString &content, const QString &remark);
    // Throws FieldError for bad texts, RuleError when the phrase was deleted meanwhile.
    void update(int id, const QString &content, const QString &remark);
    void remove(int id);

private:
    static void check(const QString &content, const QString &remark);
    Database &m_db;
};
