/*
 * Checks BillImport, which reads CSV workbook rows into stock-in or stock-out bills, saves them
 * and posts them to the stock ledger. SetUp creates storages, partners and goods, and posts 10
 * screws at price 2 into the main storage. csvFile() writes each CSV to a new file in a temporary
 * directory. importInto() maps the file's captions to BillImport::fields() and runs the import
 * with kToday as its date. The tests cover grouping by paper code, per-row error messages that
 * leave the database untouched, user rights on storages and the stock limit read from the ini
 * file.
 */
#include "StockFixture.h"
#include "WorkbookFixtures.h"
#include "access/LoginService.h"
#include "data/Ini.h"
#include "data/WorkbookReader.h"
#include "documents/BillImport.h"
#include "engine/StockDocuments.h"
#include <QTemporaryDir>

namespace {

// Passed to every import; it appears in the bill codes and becomes the date of bills whose rows
// carry no date.
const QDate kToday(2026, 3, 2);

// Storages 总仓 (open to all) and 分仓 (administrator only) with 10 screws in 总仓; a supplier, a
// second supplier, a customer; screws LS-01 and nuts LM-01.
class BillImportTest : public StockDbTest
{
protected:
    void SetUp() override
    {
        StockDbTest::SetUp();
        if (IsSkipped())
            return;
        fx->session.UserID = 1;
        fx->session.UserName = QStringLiteral("系统管理员");
        // The administrator row is added only when no user 1 exists.
        if (db().scalar("SELECT COUNT(*) FROM UserInfo WHERE UserID = 1").toInt() == 0)
            db().exec("INSERT INTO UserInfo (UserName, LoginName, IsValid, UserType) VALUES ('系统管理员', 'Admin', 1, 0)");
        // The main storage's LicenseToID '0' and the branch's '1' govern which users may use them;
        // the rights test shows a clerk refused the branch.
        main = insert("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0')", "StorageID");
        branch = insert("INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('分仓', '1')", "StorageID");
        // Two partners of kind 1 and one of kind 2. The import test shows that the kind 2 partner
        // is refused on a purchase receipt. Only the first supplier and the customer have
        // addresses.
        supplier = insert("INSERT INTO CustomerInfo (CustomerName, CustomerKind, Address) VALUES ('恒昌五金', 1, '上海')", "CustomerID");
        insert("INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('华东机电', 1)", "CustomerID");
        customer = insert("INSERT INTO CustomerInfo (CustomerName, CustomerKind, Address) VALUES ('零售客户', 2, '杭州')", "CustomerID");
        screw = insert("INSERT INTO GoodsInfo (GoodsName, GoodCode, StockPrice, SalePrice, IsValid) VALUES ('螺丝', 'LS-01', 1.5, 4, 1)",
                       "GoodsID");
        nut = insert("INSERT INTO GoodsInfo (GoodsName, GoodCode, StockPrice, IsValid) VALUES ('螺母', 'LM-01', 0.5, 1)", "GoodsID");
        // Stock before any import is 10 screws in main at price 2; every amount check below starts
        // from this.
        ledger->PostStockIn(fx->stockIn(1, {{screw, main, 10, 2}}));
        ASSERT_TRUE(dir.isValid());
    }

    int insert(const char *sql, const char *key) { return int(db().insertReturningId(QString::fromUtf8(sql), QString::fromLatin1(key), {})); }

    QString csvFile(const QString &csv)
    {
        // A counter gives each CSV its own file name, so several imports in one test never
        // overwrite each other.
        const QString path = dir.filePath(QStringLiteral("bills%1.csv").arg(++files));
        EXPECT_TRUE(writeFile(path, csv.toUtf8()));
        return path;
    }

    static QList<ImportedBill> importInto(Database &database, const Session &session, const QString &path, StockDocKind document,
                                          int kind, const Ini &ini, bool allowShort = false)
    {
        WorkbookReader reader(path);
        // The options carry the document type, the bill kind, whether shortages are allowed and
        // the import date.
        return BillImport(database, session)
            .run(reader, FieldMapping::byCaption(reader.captions(), BillImport::fields()), {document, kind, allowShort, kToday}, ini);
    }
    QList<ImportedBill> import(const QString &csv, StockDocKind document = StockDocKind::StockIn, int kind = 1, bool allowShort = false)
    {
        return importInto(db(), fx->session, csvFile(csv), document, kind, ini(), allowShort);
    }
    // The message of an import expected to fail.
    QString refusal(const QString &csv, StockDocKind document = StockDocKind::StockIn, const Session *as = nullptr)
    {
        try {
            // Stock-ins use kind 1 and stock-outs kind 2. A RuleError yields its message, and a
            // successful import yields "(accepted)".
            importInto(db(), as ? *as : fx->session, csvFile(csv), document, document == StockDocKind::StockIn ? 1 : 2, ini());
        } catch (const RuleError &e) {
            return e.message();
        }
        return QStringLiteral("(accepted)");
    }
    // A new Ini is built on the same path each time, so a value written by limitStock() is seen by
    // the next import.
    Ini ini() const { return Ini(dir.filePath(QStringLiteral("Tessary.ini"))); }
    // Setting System/ShipmentAmount to 1 turns on the shortage check that the last test exercises.
    void limitStock() { ini().WriteIni(QStringLiteral("System"), QStringLiteral("ShipmentAmount"), QStringLiteral("1")); }
    int count(const char *table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }

    QTemporaryDir dir;
    int files = 0;
    int main = 0, branch = 0, supplier = 0, customer = 0, screw = 0, nut = 0;
};

TEST_F(BillImportTest, RowsOfOnePaperCodeFormOneBillSavedAndPostedAsTheEditorSavesIt)
{
    // File rows 2 and 4 share paper code P-1 and form the first bill; row 4 leaves date and
    // partner blank and still joins it. Row 3 alone makes P-2.
    const QList<ImportedBill> bills = import(QStringLiteral("日期,往来单位,仓库,商品编码,数量,单价,原始单号,备注\n"
                                                            "2026-03-01,恒昌五金,总仓,LS-01,5,2.5,P-1,第一批\n"
                                                            "2026-03-01,恒昌五金,分仓,LM-01,4,,P-2,\n"
                                                            ",,分仓,LM-01,2,3,P-1,\n"));
    ASSERT_EQ(bills.size(), 2);
    // Codes follow kToday, not the 2026-03-01 bill date, and are numbered in order of each paper
    // code's first row.
    EXPECT_EQ(bills[0].code, QStringLiteral("RK-01-20260302-000001"));
    EXPECT_EQ(bills[0].paperCode, QStringLiteral("P-1"));
    EXPECT_EQ(bills[0].lines, 2);
    EXPECT_EQ(bills[1].code, QStringLiteral("RK-01-20260302-000002"));
    EXPECT_EQ(bills[1].firstRow, 3);

    QSqlQuery h = db().exec("SELECT ProviderID, ProviderName, StorageID, PaperCode, StockDate, ShouldPay, UserID FROM StockBill "
                            "WHERE StockBillID = ?", {bills[0].id});
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toInt(), supplier);
    EXPECT_EQ(h.value(1).toString(), QStringLiteral("恒昌五金"));
    EXPECT_EQ(h.value(2).toInt(), -99);    // lines in two storages
    EXPECT_EQ(h.value(3).toString(), QStringLiteral("P-1"));
    EXPECT_EQ(Database::toDateTime(h.value(4)).date(), QDate(2026, 3, 1));
    // 5 × 2.5 + 2 × 3 = 18.5, the sum of both lines of P-1.
    EXPECT_DOUBLE_EQ(h.value(5).toDouble(), 5 * 2.5 + 2 * 3);
    EXPECT_EQ(h.value(6).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT StorageID FROM StockBill WHERE StockBillID = ?", {bills[1].id}).toInt(), branch);
    // An empty 单价 takes the goods's purchase price, as a line picked in the editor.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT UnitPrice FROM StockDetail WHERE StockBillID = ?", {bills[1].id}).toDouble(), 0.5);
    EXPECT_EQ(db().scalar("SELECT Remark FROM StockDetail WHERE StockBillID = ? AND GoodsID = ?", {bills[0].id, screw}).toString(),
              QStringLiteral("第一批"));
    // 10 from SetUp plus 5; the nut balance in the branch is 4 + 2 = 6 and matches the ledger sum.
    EXPECT_EQ(fx->amount(screw, main), 15);
    EXPECT_EQ(fx->amount(nut, branch), 6);
    EXPECT_EQ(fx->amount(nut, branch), fx->ledgerSum(nut, branch));

    // Without a 原始单号 column every row is one bill; goods may be named instead of coded. The
    // stock-out takes the partner's address and issues at the sale price.
    const QList<ImportedBill> sale = import(QStringLiteral("往来单位,仓库,商品名称,数量\n零售客户,总仓,螺丝,3\n零售客户,总仓,螺丝,1\n"),
                                            StockDocKind::StockOut, 2);
    // Both rows of this file end in a single bill of two lines.
    ASSERT_EQ(sale.size(), 1);
    EXPECT_EQ(sale[0].code, QStringLiteral("CK-02-20260302-000001"));
    EXPECT_EQ(sale[0].lines, 2);
    QSqlQuery s = db().exec("SELECT CustomerID, DeliverAddress, ShouldReceive, ShipmentDate FROM ShipmentBill WHERE ShipmentBillID = ?",
                            {sale[0].id});
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toInt(), customer);
    EXPECT_EQ(s.value(1).toString(), QStringLiteral("杭州"));
    // Four screws at the sale price of 4; with no date column, the bill takes kToday.
    EXPECT_DOUBLE_EQ(s.value(2).toDouble(), 16);
    EXPECT_EQ(Database::toDateTime(s.value(3)).date(), kToday);
    // 15 − 4 = 11.
    EXPECT_EQ(fx->amount(screw, main), 11);
}

TEST_F(BillImportTest, ARowThatCannotBeImportedIsNamedAndNothingIsWritten)
{
    // A header and one valid row. Each case appends the failing row, which is file row 3, and the
    // message names its column by letter A to E.
    const QString head = QStringLiteral("往来单位,仓库,商品编码,数量,原始单号\n恒昌五金,总仓,LS-01,1,P-1\n");
    struct Case { QString row; QString needle; };
    const QList<Case> cases{
        {QStringLiteral("无名公司,总仓,LS-01,1,P-2"), QStringLiteral("第 3 行 A 列（往来单位）“无名公司”不是已有的往来单位。")},
        // A customer is no counterpart of a purchase receipt.
        {QStringLiteral("零售客户,总仓,LS-01,1,P-2"), QStringLiteral("第 3 行 A 列（往来单位）“零售客户”不是已有的往来单位。")},
        {QStringLiteral("华东机电,总仓,LS-01,1,P-1"), QStringLiteral("第 3 行 A 列（往来单位）与同一原始单号前面的行不同（恒昌五金）")},
        {QStringLiteral("恒昌五金,三号库,LS-01,1,P-2"), QStringLiteral("第 3 行 B 列（仓库）“三号库”不是已有的仓库。")},
        {QStringLiteral("恒昌五金,总仓,XX-99,1,P-2"), QStringLiteral("第 3 行 C 列（商品编码）“XX-99”不是已有的商品编码。")},
        {QStringLiteral("恒昌五金,总仓,LS-01,abc,P-2"), QStringLiteral("第 3 行 D 列（数量）“abc”不是数字。")},
        // The save service's own validation, pointed at the row and column.
        {QStringLiteral("恒昌五金,总仓,LS-01,0,P-2"), QStringLiteral("第 3 行 D 列（数量）：第1行的数量必须大于0")},
        {QStringLiteral(",总仓,LS-01,1,P-2"), QStringLiteral("第 3 行 A 列（往来单位）：请选择供货商")},
    };
    // Taken once. After every refused import, the bill count, the ledger rows and the balances
    // must be unchanged, so the valid row 2 is not saved either.
    const QStringList balances = fx->balanceDump();
    const int ledgerRows = fx->ledgerCount();
    for (const Case &c : cases) {
        const QString message = refusal(head + c.row + QStringLiteral("\n"));
        EXPECT_TRUE(message.startsWith(QStringLiteral("导入出错："))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.needle)) << message.toStdString();
        EXPECT_EQ(count("StockBill"), 1) << c.row.toStdString();    // the fixture's own bill
        EXPECT_EQ(fx->ledgerCount(), ledgerRows);
        EXPECT_EQ(fx->balanceDump(), balances);
    }
}

TEST_F(BillImportTest, TheUserRightsAndStoragesApply)
{
    // A role holding right 1 goes to a clerk of user type 1; a second user, marked invalid, checks
    // that login refuses disabled and unknown names.
    const int role = insert("INSERT INTO RoleInfo (RoleName) VALUES ('入库')", "RoleID");
    const int clerk = insert("INSERT INTO UserInfo (UserName, LoginName, IsValid, UserType) VALUES ('仓管员', 'clerk', 1, 1)", "UserID");
    db().exec("INSERT INTO RoleRight (RoleID, RightID) VALUES (?, 1)", {role});
    db().exec("INSERT INTO UserRole (UserID, RoleID) VALUES (?, ?)", {clerk, role});
    insert("INSERT INTO UserInfo (UserName, LoginName, IsValid, UserType) VALUES ('离职员工', 'gone', 0, 0)", "UserID");
    Session session;
    LoginService login(db());
    EXPECT_FALSE(login.openSession(QStringLiteral("gone"), session));
    EXPECT_FALSE(login.openSession(QStringLiteral("nobody"), session));
    ASSERT_TRUE(login.openSession(QStringLiteral("clerk"), session));

    // The clerk may use the main storage, and the saved bill records the clerk as both user and
    // bill maker.
    const QList<ImportedBill> bills = importInto(db(), session, csvFile(QStringLiteral("往来单位,仓库,商品编码,数量\n恒昌五金,总仓,LM-01,2\n")),
                                                 StockDocKind::StockIn, 1, ini());
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(db().scalar("SELECT UserID FROM StockBill WHERE StockBillID = ?", {bills[0].id}).toInt(), clerk);
    EXPECT_EQ(db().scalar("SELECT MakeBillMan FROM StockBill WHERE StockBillID = ?", {bills[0].id}).toString(), QStringLiteral("仓管员"));

    // The branch is refused for the clerk, and the bill count stays at the fixture's bill plus the
    // clerk's first one.
    EXPECT_TRUE(refusal(QStringLiteral("往来单位,仓库,商品编码,数量\n恒昌五金,分仓,LM-01,2\n"), StockDocKind::StockIn, &session)
                    .contains(QStringLiteral("第 2 行 B 列（仓库）您没有使用库房“分仓”的权限")));
    EXPECT_EQ(count("StockBill"), 2);
}

TEST_F(BillImportTest, WithTheStockLimitOnAShortageIsRefusedUnlessAllowed)
{
    // Two bills of 6 from 10: the second is short once the first is posted.
    const QString csv = QStringLiteral("往来单位,仓库,商品编码,数量,原始单号\n零售客户,总仓,LS-01,6,A\n零售客户,总仓,LS-01,6,B\n");
    struct Case { bool limit; bool allowShort; bool saved; };
    // Limit on without allowance refuses; limit on with allowance saves both bills; limit off
    // saves both bills.
    for (const Case c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
        // Stock-out bills left by an earlier case are deleted first, bringing the screws back to
        // 10. The ini file is removed, so the limit is off unless it is set again.
        QList<int> ids;
        for (QSqlQuery q = db().exec("SELECT ShipmentBillID FROM ShipmentBill"); q.next();)
            ids << q.value(0).toInt();
        for (int id : ids)
            StockDocuments(db(), fx->session).Delete(StockDocKind::StockOut, id);
        QFile::remove(ini().path());
        if (c.limit)
            limitStock();
        // Traces as 10, 11 or 0.
        SCOPED_TRACE(c.limit * 10 + c.allowShort);
        if (c.saved) {
            EXPECT_EQ(import(csv, StockDocKind::StockOut, 2, c.allowShort).size(), 2);
            // 10 − 6 − 6 = −2.
            EXPECT_EQ(fx->amount(screw, main), -2);
        } else {
            EXPECT_TRUE(refusal(csv, StockDocKind::StockOut)
                            .contains(QStringLiteral("第 3 行 D 列（数量）：螺丝(总仓) 出库数量 6.00 大于库存数量 4.00，不能导入。")));
            EXPECT_EQ(count("ShipmentBill"), 0);
            EXPECT_EQ(fx->amount(screw, main), 10);
        }
    }
}

}
