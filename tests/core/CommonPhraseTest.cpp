/*
 * Tests CommonPhraseService. Phrases are added under a type, listed by type, updated, looked up
 * and removed by id. Content and remark are checked before anything is written. contents()
 * flattens one type's list into "content|remark" strings in list() order.
 */
#include "TestDatabase.h"
#include "reference/ClassifierGuard.h"
#include "reference/CommonPhraseService.h"

class CommonPhraseTest : public DbTest
{
protected:
    QStringList contents(int type)
    {
        QStringList out;
        for (const CommonPhrase &p : CommonPhraseService(db()).list(type))
            out << p.content + "|" + p.remark;
        return out;
    }
};

TEST_F(CommonPhraseTest, AddUpdateRemoveKeepTypesApart)
{
    CommonPhraseService phrases(db());
    // A phrase of type 2 is added to show that listing type 1 ignores it. Content may span lines,
    // and remarks may be empty.
    const int first = phrases.add(1, "货到付款", "常用");
    const int second = phrases.add(1, "月结30天\n请签收", QString());
    phrases.add(2, "别的类型", QString());
    EXPECT_EQ(contents(1), (QStringList{"货到付款|常用", "月结30天\n请签收|"}));

    phrases.update(first, "款到发货", "改过");
    EXPECT_EQ(phrases.find(first).content, "款到发货");
    phrases.remove(second);
    EXPECT_EQ(contents(1), (QStringList{"款到发货|改过"}));
    EXPECT_EQ(contents(2), (QStringList{"别的类型|"}));

    // A phrase deleted meanwhile is reported, not silently recreated.
    EXPECT_THROW(phrases.update(second, "x", QString()), RuleError);
    // find() also throws for a removed id instead of returning an empty phrase.
    EXPECT_THROW(phrases.find(second), RuleError);
}

// Each case: content and remark refused before anything is written, with the field to focus.
TEST_F(CommonPhraseTest, BadTextsAreRefusedWithTheirField)
{
    struct Case
    {
        QString content;
        QString remark;
        QString field;
        QString message;
    };
    // Blank or whitespace content is refused. Length is counted in characters: 256 CJK characters
    // or 256 remark characters go over 255.
    const Case cases[] = {
        {"", "", "Content", "请输入常用语!"},
        {"  \n ", "备注", "Content", "请输入常用语!"},
        {QString(256, QChar(0x4E2D)), "", "Content", "常用语最多只能有 255 个字，请修改!"},
        {"好", QString(256, 'r'), "Remark", "备注最多只能有 255 个字，请修改!"},
    };
    CommonPhraseService phrases(db());
    const int id = phrases.add(1, "原样", QString());
    for (const Case &c : cases) {
        // Every case is tried both when adding and when updating the existing phrase.
        for (const bool update : {false, true}) {
            try {
                // void() gives both branches one type, since add() returns the new id.
                update ? phrases.update(id, c.content, c.remark) : void(phrases.add(1, c.content, c.remark));
                ADD_FAILURE() << c.field.toStdString() << " accepted";
            } catch (const FieldError &e) {
                EXPECT_EQ(e.field(), c.field);
                EXPECT_EQ(e.message(), c.message);
            }
        }
    }
    // After all those refusals, the stored phrase is unchanged and nothing was added.
    EXPECT_EQ(contents(1), (QStringList{"原样|"}));
    // The full width is accepted (255 CJK characters).
    EXPECT_NO_THROW(phrases.update(id, QString(255, QChar(0x4E2D)), QString(255, 'r')));
}
