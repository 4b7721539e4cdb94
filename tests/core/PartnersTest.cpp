/*
 * Exercises the partner reference services against a test database: group trees, saving and
 * deleting partners, searches, workbook import, web and mail links, and company details. Each
 * fixture test starts from DbTest's database with a logged-in user of type 0, set in SetUp. The
 * helpers build PartnerGroups and Partners from db() and the m_session member, so a test that
 * changes m_session changes the rights that later calls are checked against. Rule violations are
 * read through ruleMessage, which turns a thrown RuleError into its text, so the tests compare the
 * exact messages users see. The PartnerLinks test is a plain test that needs no database.
 */
#include "TestDatabase.h"
#include "WorkbookFixtures.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "data/WorkbookReader.h"
#include "reference/CompanyInfo.h"
#include "reference/PartnerGroups.h"
#include "reference/PartnerImport.h"
#include "reference/PartnerLinks.h"
#include "reference/Partners.h"
#include <QTemporaryDir>

namespace {

class PartnersTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base SetUp skipped the test, the session is left as it is and nothing else is
        // prepared.
        if (IsSkipped())
            return;
        // A logged-in user of type 0 may add supplier and customer groups and partners with an
        // empty Rights list; RightsAreCheckedInTheCore switches to type 1 to make the list count.
        m_session.LoggedIn = true;
        m_session.UserID = 1;
        m_session.UserType = 0;
    }

    // Each call builds a new service from db() and the current m_session, which is how the rights
    // test sees a session changed after SetUp.
    PartnerGroups groups() { return PartnerGroups(db(), m_session); }
    Partners partners() { return Partners(db(), m_session); }

    // Sets only kind, group and name, and returns the id that save wrote back into the record;
    // when save throws RuleError the id is never read.
    int addPartner(PartnerKind kind, int groupId, const QString &name)
    {
        PartnerRecord record;
        record.kind = kind;
        record.groupId = groupId;
        record.customerName = name;
        partners().save(record);
        return record.customerId;
    }

    // Runs a statement from the Partners query builders with its bound parameters and reads the
    // CustomerName column of each row.
    QStringList names(const BoundSql &sql)
    {
        QStringList result;
        // ORDER BY CustomerID is appended to the builder's text, so the rows come back in id order
        // and can be compared as whole lists; the builders' SQL must end where an ORDER BY may
        // follow.
        QSqlQuery q = db().exec(sql.sql + QStringLiteral(" ORDER BY CustomerID"), sql.params);
        while (q.next())
            result << q.value(QStringLiteral("CustomerName")).toString();
        return result;
    }

    qint64 count(const QString &table)
    {
        // The table name is concatenated, not bound; callers pass only fixed table names.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // The message of the RuleError the call throws, or "" when it does not throw.
    template <typename F>
    static QString ruleMessage(F call)
    {
        // Only RuleError is caught; any other exception leaves the helper and fails the test.
        try {
            call();
        } catch (const RuleError &e) {
            return e.message();
        }
        return {};
    }

    Session m_session;
};

} // namespace

TEST_F(PartnersTest, GroupTreeRules)
{
    PartnerGroups tree = groups();
    // The spaces around the name are trimmed on add, as the list below shows.
    const int top = tree.add(PartnerKind::Supplier, 0, QStringLiteral(" 华东 "));
    const int child = tree.add(PartnerKind::Supplier, top, QStringLiteral("上海"));
    const int grandchild = tree.add(PartnerKind::Supplier, child, QStringLiteral("闵行"));
    const int other = tree.add(PartnerKind::Supplier, 0, QStringLiteral("华北"));
    const int customers = tree.add(PartnerKind::Customer, 0, QStringLiteral("客户"));
    // A name of spaces only counts as blank, like the null string in the rename that follows.
    EXPECT_EQ(ruleMessage([&] { tree.add(PartnerKind::Supplier, 0, QStringLiteral("   ")); }), PartnerGroups::kBlankName);
    EXPECT_EQ(ruleMessage([&] { tree.rename(top, QString()); }), PartnerGroups::kBlankName);
    // The quote in the new name must be stored as data; the list reads it back unchanged.
    tree.rename(other, QStringLiteral("华北'区"));

    // Moving top onto itself, its child or its grandchild is refused with kIntoOwnSubtree.
    for (const int target : {top, child, grandchild})
        EXPECT_EQ(ruleMessage([&] { tree.move(top, target); }), PartnerGroups::kIntoOwnSubtree) << target;
    // Moving a supplier group under a customer group is refused as well; only the presence of a
    // message is checked.
    EXPECT_FALSE(ruleMessage([&] { tree.move(top, customers); }).isEmpty());
    tree.move(child, other);      // a sub-tree moves with its group
    tree.move(grandchild, 0);     // 移到根组
    // The four supplier groups come back in creation order: top, child (now under other),
    // grandchild (now at the root), and other. The customer group is listed only under its own
    // kind.
    const QList<PartnerGroup> list = tree.list(PartnerKind::Supplier);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].name, QStringLiteral("华东"));
    EXPECT_EQ(list[1].parentId, other);
    EXPECT_EQ(list[2].parentId, 0);
    EXPECT_EQ(list[3].name, QStringLiteral("华北'区"));
    EXPECT_EQ(tree.list(PartnerKind::Customer).size(), 1);

    // A partner in child blocks removing child. other has no partner of its own but now holds
    // child, so removing it fails with kHasChildren.
    addPartner(PartnerKind::Supplier, child, QStringLiteral("甲"));
    EXPECT_EQ(ruleMessage([&] { tree.remove(child); }), PartnerGroups::kHasPartners);
    EXPECT_EQ(ruleMessage([&] { tree.remove(other); }), PartnerGroups::kHasChildren);
    // grandchild is now a childless root group with no partners, so it can go, which leaves three
    // supplier groups.
    tree.remove(grandchild);
    EXPECT_EQ(tree.list(PartnerKind::Supplier).size(), 3);
    // findOrCreate returns the existing group whose stored (trimmed) name matches.
    EXPECT_EQ(tree.findOrCreate(PartnerKind::Supplier, QStringLiteral("华东")), top);
    // An unknown name creates a group whose id is above every id handed out so far; the customer
    // group was the last one before it.
    EXPECT_GT(tree.findOrCreate(PartnerKind::Supplier, QStringLiteral("新组")), customers);
}

TEST_F(PartnersTest, RightsAreCheckedInTheCore)
{
    const int group = groups().add(PartnerKind::Customer, 0, QStringLiteral("客户"));
    // With UserType 1 the Rights list counts: holding only Suppliers, the user may not save
    // customers or remove customer groups, but may still add supplier groups.
    m_session.UserType = 1;
    m_session.Rights = {RightId::Suppliers};
    EXPECT_EQ(ruleMessage([&] { addPartner(PartnerKind::Customer, group, QStringLiteral("甲")); }),
              QStringLiteral("您没有“客户资料”的权限！"));
    // The group exists and is empty, so the refusal can come only from the rights check.
    EXPECT_FALSE(ruleMessage([&] { groups().remove(group); }).isEmpty());
    EXPECT_TRUE(ruleMessage([&] { groups().add(PartnerKind::Supplier, 0, QStringLiteral("供应商")); }).isEmpty());
}

TEST_F(PartnersTest, SavingRenamesStockOutBillsExceptRequisitions)
{
    const int group = groups().add(PartnerKind::Customer, 0, QStringLiteral("客户"));
    const int id = addPartner(PartnerKind::Customer, group, QStringLiteral("旧名"));
    // One bill of each shipment type from 1 to 4 carries the old name and the partner's id.
    for (const int kind : {1, 2, 3, 4})
        db().exec(QStringLiteral("INSERT INTO ShipmentBill (ShipmentTypeID, CustomerID, CustomerName) VALUES (?, ?, '旧名')"), {kind, id});
    PartnerRecord record = partners().fetch(id);
    record.customerName = QStringLiteral(" O'Neil 商行 ");
    record.email = QStringLiteral("a@b.cn");
    // save trims the name in the caller's record as well as in the stored row, and stores the
    // other fields given, such as email.
    partners().save(record);
    EXPECT_EQ(record.customerName, QStringLiteral("O'Neil 商行"));
    EXPECT_EQ(partners().fetch(id).email, QStringLiteral("a@b.cn"));
    QStringList billNames;
    QSqlQuery q = db().exec(QStringLiteral("SELECT CustomerName FROM ShipmentBill ORDER BY ShipmentTypeID"));
    while (q.next())
        billNames << q.value(0).toString();
    // Bills of types 1, 2 and 4 take the new name; the type 3 bill, the requisition of the test's
    // name, keeps the old one.
    EXPECT_EQ(billNames, (QStringList{"O'Neil 商行", "O'Neil 商行", "旧名", "O'Neil 商行"}));

    record.customerName = QStringLiteral("  ");
    EXPECT_EQ(ruleMessage([&] { partners().save(record); }), Partners::kBlankName);
    // 121 characters is one over the limit in the message; 120 would be accepted.
    record.customerName = QString(121, u'名');
    EXPECT_EQ(ruleMessage([&] { partners().save(record); }), QStringLiteral("名称最多只能有 120 个字，请修改!"));
}

TEST_F(PartnersTest, DeleteGuardsNameTheDocument)
{
    const int group = groups().add(PartnerKind::Supplier, 0, QStringLiteral("组"));
    struct Case
    {
        const char *use;
        const char *expected;    // "" when the partner may go
    };
    // Each case links the partner to a single record. Stock and shipment bills of type 3 do not
    // block removal, but a stock bill with a NULL type does. The expected text names the kind of
    // record followed by its code or name.
    const Case cases[] = {
        {"INSERT INTO StockBill (StockBillCode, StockTypeID, ProviderID) VALUES ('RK-01-1', 1, ?)", "入库单 RK-01-1"},
        {"INSERT INTO StockBill (StockBillCode, StockTypeID, ProviderID) VALUES ('RK-03-1', 3, ?)", ""},
        {"INSERT INTO StockBill (StockBillCode, StockTypeID, ProviderID) VALUES ('RK-05-1', NULL, ?)", "入库单 RK-05-1"},
        {"INSERT INTO ShipmentBill (ShipmentBillCode, ShipmentTypeID, CustomerID) VALUES ('CK-02-1', 2, ?)", "出库单 CK-02-1"},
        {"INSERT INTO ShipmentBill (ShipmentBillCode, ShipmentTypeID, CustomerID) VALUES ('CK-03-1', 3, ?)", ""},
        {"INSERT INTO AccountPayable (BillNo, ProviderID) VALUES ('P1', ?)", "应付款记录 P1"},
        {"INSERT INTO AccountReceivable (BillNo, CustomerID) VALUES ('R1', ?)", "应收款记录 R1"},
        {"INSERT INTO GoodsInfo (GoodsName, ProviderID) VALUES ('螺丝', ?)", "商品 螺丝"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.use);
        // Each case gets a new partner, so a blocking record from an earlier case cannot affect
        // the next. The quote in the name must come through the message unchanged.
        const int id = addPartner(PartnerKind::Supplier, group, QStringLiteral("单位'甲"));
        db().exec(QString::fromUtf8(c.use), {id});
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(partners().usage(id), expected);
        const QString message = ruleMessage([&] { partners().remove({id}); });
        // The message is kInUse, a line break, the name in corner quotes, then the usage text; for
        // the first case that gives kInUse + "\n“单位'甲”仍被入库单 RK-01-1使用。".
        EXPECT_EQ(message, expected.isEmpty() ? QString() : Partners::kInUse + QStringLiteral("\n“单位'甲”仍被") + expected + QStringLiteral("使用。"));
    }
    // Several at once: all or none.
    const int freeOne = addPartner(PartnerKind::Supplier, group, QStringLiteral("乙"));
    const int usedOne = addPartner(PartnerKind::Supplier, group, QStringLiteral("丙"));
    db().exec(QStringLiteral("INSERT INTO StockBill (StockBillCode, StockTypeID, ProviderID) VALUES ('RK-01-2', 1, ?)"), {usedOne});
    // usedOne blocks the batch. freeOne must still exist afterwards, because nothing is deleted
    // when any of the ids is in use.
    EXPECT_FALSE(ruleMessage([&] { partners().remove({freeOne, usedOne}); }).isEmpty());
    EXPECT_NO_THROW(partners().fetch(freeOne));
    partners().remove({freeOne});
    // Fetching a removed id throws RuleError rather than returning an empty record.
    EXPECT_FALSE(ruleMessage([&] { partners().fetch(freeOne); }).isEmpty());
}

TEST_F(PartnersTest, SearchesBindTheirTexts)
{
    const int group = groups().add(PartnerKind::Supplier, 0, QStringLiteral("组"));
    const int other = groups().add(PartnerKind::Supplier, 0, QStringLiteral("另一组"));
    // a and b keep the default kind, and the supplier searches below find them.
    PartnerRecord a;
    a.groupId = group;
    a.customerName = QStringLiteral("O'Brien 五金");
    a.contactMan = QStringLiteral("张三");
    a.faxNum = QStringLiteral("021-555");
    partners().save(a);
    PartnerRecord b;
    b.groupId = other;
    b.customerName = QStringLiteral("100% 贸易");
    b.mobilePhone = QStringLiteral("13900000000");
    partners().save(b);
    // A customer whose name also contains O'Brien shows that each search is limited to one kind.
    addPartner(PartnerKind::Customer, groups().add(PartnerKind::Customer, 0, QStringLiteral("客户")), QStringLiteral("O'Brien 客户"));

    // The quote and the percent sign are bound as plain text: "%" matches only the name that
    // contains it, not every row.
    EXPECT_EQ(names(Partners::quickSearch(PartnerKind::Supplier, QStringLiteral("O'Brien"))), QStringList{"O'Brien 五金"});
    EXPECT_EQ(names(Partners::quickSearch(PartnerKind::Supplier, QStringLiteral("%"))), QStringList{"100% 贸易"});
    // quickSearch also matches substrings of the fax and mobile numbers.
    EXPECT_EQ(names(Partners::quickSearch(PartnerKind::Supplier, QStringLiteral("555"))), QStringList{"O'Brien 五金"});
    EXPECT_EQ(names(Partners::quickSearch(PartnerKind::Supplier, QStringLiteral("1390"))), QStringList{"100% 贸易"});
    EXPECT_EQ(names(Partners::listOfKind(PartnerKind::Supplier)).size(), 2);
    EXPECT_EQ(names(Partners::listOfGroup(other)), QStringList{"100% 贸易"});
    // search takes five texts. Empty ones are ignored and the given ones must all match: name 五金
    // with contact 张 finds a, while contact 李 finds nothing.
    EXPECT_EQ(names(Partners::search(PartnerKind::Supplier, {QStringLiteral("五金"), QStringLiteral("张"), {}, {}, {}})),
              QStringList{"O'Brien 五金"});
    EXPECT_TRUE(names(Partners::search(PartnerKind::Supplier, {QStringLiteral("五金"), QStringLiteral("李"), {}, {}, {}})).isEmpty());
    // Empty criteria list every supplier.
    EXPECT_EQ(names(Partners::search(PartnerKind::Supplier, {})).size(), 2);

    // Every listed partner is moved into the target group.
    partners().moveToGroup({a.customerId, b.customerId}, other);
    EXPECT_EQ(names(Partners::listOfGroup(other)).size(), 2);
}

TEST_F(PartnersTest, ImportsTheSameWorkbookInEveryFormat)
{
    // The three fixture files hold the same three rows, so one set of expectations serves each
    // format. Each format gets its own group, so rows from earlier rounds are not read.
    for (const QString name : {"partners.xlsx", "partners.xls", "partners.csv"}) {
        SCOPED_TRACE(name.toStdString());
        const int group = groups().add(PartnerKind::Related, 0, name);
        WorkbookReader reader(workbookFixture(name));
        // Columns are matched to import fields by their caption text.
        const FieldMapping mapping = FieldMapping::byCaption(reader.captions(), PartnerImport::fields());
        EXPECT_EQ(mapping.fieldNumber(6), 0);    // 类别 is no import field
        QList<qint64> progress;
        const PartnerImportResult result = PartnerImport(db(), m_session).run(reader, mapping, PartnerKind::Related, group,
                                                                             [&](qint64 done, qint64) { progress << done; return true; });
        EXPECT_EQ(result.added, 3);
        EXPECT_FALSE(result.cancelled);
        // For three rows the last done value is 1000 in every format.
        EXPECT_EQ(progress.last(), 1000);
        QSqlQuery q = db().exec(QStringLiteral("SELECT CustomerKind, CustomerName, ContactPhone, Address, ZipCode, Url, Remark, Email "
                                               "FROM CustomerInfo WHERE GroupID = ? ORDER BY CustomerID"),
                                {group});
        ASSERT_TRUE(q.next());
        // The kind passed to run is stored; Related is read back as 3 in CustomerKind.
        EXPECT_EQ(q.value(0).toInt(), 3);
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("上海恒昌五金有限公司"));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("13800138000"));
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("201100"));
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("www.hengchang.cn"));
        EXPECT_TRUE(q.value(7).isNull());    // not mapped: not written
        ASSERT_TRUE(q.next());
        // A comma, a line break and doubled quotes inside cells survive in all three formats, the
        // CSV included.
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("O'Brien 贸易, 北京"));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("北京市海淀区\n中关村大街 1 号"));
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("说\"好\"的"));
        ASSERT_TRUE(q.next());
        // Exactly three rows were added to this group.
        EXPECT_FALSE(q.next());
    }
}

TEST_F(PartnersTest, ABadRowOrACancelWritesNothing)
{
    const int group = groups().add(PartnerKind::Supplier, 0, QStringLiteral("组"));
    // Builds the mapping from the file's own header row; when no callback is given, an empty
    // ImportProgress is passed.
    const auto import = [&](const QString &path, const ImportProgress &progress = {}) {
        WorkbookReader reader(path);
        return PartnerImport(db(), m_session).run(reader, FieldMapping::byCaption(reader.captions(), PartnerImport::fields()),
                                                  PartnerKind::Supplier, group, progress);
    };
    // The message names the row, the column letter, the caption and the length found. Every
    // failure ends with the same line saying that nothing was imported.
    EXPECT_EQ(ruleMessage([&] { import(workbookFixture("partners-bad.xlsx")); }),
              QStringLiteral("导入出错：第 3 行 C 列（联系电话）有 71 个字，最多只能有 50 个字。\n没有导入任何数据。"));

    QTemporaryDir dir;
    const QString emptyName = dir.filePath("empty-name.csv");
    // Row 3's name is only spaces, so it counts as empty; the valid row 2 is not written either.
    ASSERT_TRUE(writeFile(emptyName, QByteArray("名称,联系人\n甲,张三\n  ,李四\n")));
    EXPECT_EQ(ruleMessage([&] { import(emptyName); }), QStringLiteral("导入出错：第 3 行 A 列（名称）是空的，不能导入。\n没有导入任何数据。"));

    const QString noName = dir.filePath("no-name.csv");
    // No column has the name caption, so the mapping check fails before any row is read.
    ASSERT_TRUE(writeFile(noName, QByteArray("公司,联系人\n甲,张三\n")));
    EXPECT_EQ(ruleMessage([&] { import(noName); }), QStringLiteral("导入出错：没有为“名称”选择对应的列。\n没有导入任何数据。"));

    // Damage found after some rows were read: the rows before it are not kept.
    const QString broken = dir.filePath("broken.xlsx");
    // A minimal xlsx built by hand: the header and rows 2 to 599 are valid, then row 600 stops
    // inside a cell, so the damage is met only after hundreds of good rows.
    QByteArray sheet = "<worksheet><sheetData><row r='1'><c t='inlineStr'><is><t>名称</t></is></c></row>";
    for (int r = 2; r < 600; ++r)
        sheet += QStringLiteral("<row r='%1'><c t='inlineStr'><is><t>单位%1</t></is></c></row>").arg(r).toUtf8();
    sheet += "<row r='600'><c t='inlineStr'><is><t>断";
    // The workbook part lists one sheet whose relationship points at the worksheet; the cells are
    // inline strings, so no shared-strings part is needed.
    ASSERT_TRUE(writeZipPackage(broken, {{"xl/workbook.xml", "<workbook xmlns:r='urn:r'><sheets><sheet name='a' r:id='s'/></sheets></workbook>"},
                                         {"xl/_rels/workbook.xml.rels",
                                          "<Relationships><Relationship Id='s' Type='x/worksheet' Target='worksheets/sheet1.xml'/></Relationships>"},
                                         {"xl/worksheets/sheet1.xml", sheet}}));
    // The message shows the file name without its directory.
    EXPECT_EQ(ruleMessage([&] { import(broken); }), QStringLiteral("导入出错：工作簿“broken.xlsx”已损坏或不完整，无法读取。\n没有导入任何数据。"));

    const QString many = dir.filePath("many.csv");
    QByteArray csv = "名称\n";
    for (int i = 0; i < 1000; ++i)
        csv += "单位" + QByteArray::number(i) + "\n";
    ASSERT_TRUE(writeFile(many, csv));
    // A callback that returns false at the first report cancels the run. The result reports the
    // cancel instead of throwing, and CustomerInfo stays empty.
    const PartnerImportResult cancelled = import(many, [](qint64, qint64) { return false; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(count(QStringLiteral("CustomerInfo")), 0);
    // The same file then imports all 1000 rows, so the cancelled run left nothing that blocks a
    // second one.
    EXPECT_EQ(import(many).added, 1000);
}

TEST(PartnerLinks, OnlyWebAndMailAddressesLeaveTheProgram)
{
    const QList<std::pair<QString, QString>> web{
        {"www.a.com", "http://www.a.com"}, {"https://a.com/x?y=1", "https://a.com/x?y=1"},
        {"HTTP://a.com", "http://a.com"}, {"a.com:8080/p", "http://a.com:8080/p"}};
    for (const auto &[text, url] : web)
        EXPECT_EQ(partnerWebUrl(text).toString(), url) << text.toStdString();
    // Other schemes, file paths, bare mail addresses, a scheme with no host and the empty text all
    // throw RuleError.
    for (const QString text : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "C:\\Windows\\calc.exe",
                               "ftp://a.com", "mailto:a@b.c", "http://", "user@evil.com", ""})
        EXPECT_THROW(partnerWebUrl(text), RuleError) << text.toStdString();

    // A bare address, or one with a mailto prefix in any case, becomes a mailto URL with a
    // lower-case scheme.
    EXPECT_EQ(partnerMailUrl(QStringLiteral("li@example.cn")).toString(), QStringLiteral("mailto:li@example.cn"));
    EXPECT_EQ(partnerMailUrl(QStringLiteral("MAILTO:li@example.cn")).toString(), QStringLiteral("mailto:li@example.cn"));
    // A text without @, or with a query, several addresses, another scheme, a space, or nothing at
    // all, throws.
    for (const QString text : {"li", "a@b.c?attach=/etc/passwd", "a@b.c,c@d.e", "file:/x@y", "a b@c.d", ""})
        EXPECT_THROW(partnerMailUrl(text), RuleError) << text.toStdString();
}

TEST_F(PartnersTest, CompanyShortNameBecomesTheSessionsCompany)
{
    CompanyInfo company(db(), m_session);
    CompanyRecord record = company.load();
    record.shortName = QStringLiteral("  ");
    EXPECT_EQ(ruleMessage([&] { company.save(record); }), CompanyInfo::kBlankShortName);
    record.shortName = QStringLiteral(" 恒昌 ");
    record.fullName = QStringLiteral("上海恒昌五金有限公司");
    company.save(record);
    // save trims the short name and writes it into the session given to CompanyInfo.
    EXPECT_EQ(m_session.CompanyShortName, QStringLiteral("恒昌"));
    EXPECT_EQ(company.load().fullName, record.fullName);
    // With the table emptied, save still leaves exactly one row, which load then reads.
    db().exec(QStringLiteral("DELETE FROM CompanyInfo"));
    company.save(record);
    EXPECT_EQ(count(QStringLiteral("CompanyInfo")), 1);
    EXPECT_EQ(company.load().shortName, QStringLiteral("恒昌"));
}
