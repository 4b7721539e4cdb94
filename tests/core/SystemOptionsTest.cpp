/*
 * Tests how SystemOptions are stored as text in section System of an INI file and how
 * SaveSystemOptions saves them together with the decimal settings. One test round-trips every key:
 * start values, then fully changed options, then a re-read. Another feeds stored texts that are
 * out of range. The save tests run against a database and a temporary program directory, with user
 * 1 logged in by default.
 */
#include "TestDatabase.h"
#include "data/DecimalSettingsStore.h"
#include "data/Ini.h"
#include "maintenance/SystemOptions.h"
#include <QTemporaryDir>

namespace {

// One key of section System and its expected text at two moments.
struct KeyCase
{
    const char *key;
    const char *startText;     // what a new workstation reads back
    const char *writtenText;   // what the options below write
};

// Every field differs from its start value, so each key of kKeys shows a written text different
// from its start text.
SystemOptions everythingChanged()
{
    SystemOptions o;
    o.exitTip = true;
    o.onlyAdminExportData = true;
    o.shipmentAmount = true;
    o.setStartDate = true;
    o.billStartDate = QDate(2026, 3, 9);
    o.stockType = 5;
    o.shipmentType = 4;
    o.trayOn = true;
    o.closeToMin = true;
    o.autoBackPath = QStringLiteral("/srv/备份/");
    o.autoBack = true;
    o.backgroundFile = QStringLiteral("/srv/图片/wall.png");
    o.backgroundMode = 3;
    o.outType = 2;
    o.expiryWarnDays = 45;
    return o;
}

// AutoBackPath starts as the backup directory passed to read; the other start texts are fixed
// defaults.
const KeyCase kKeys[] = {
    {"ExitTip", "0", "1"},          {"OnlyAdminExportData", "0", "1"}, {"ShipmentAmount", "0", "1"},
    {"SetStartDate", "0", "1"},     {"BillStartDate", "", "2026-03-09"}, {"StockType", "0", "5"},
    {"ShipmentType", "1", "4"},     {"TrayOn", "0", "1"},              {"CloseToMin", "0", "1"},
    {"AutoBackPath", "/home/Backup/", "/srv/备份/"}, {"AutoBack", "0", "1"},
    {"BackGroundFile", "", "/srv/图片/wall.png"}, {"BackGroundMode", "-1", "3"},
    {"OutType", "1", "2"},          {"ExpiryWarnDays", "30", "45"},
};

} // namespace

// Every key as text in section System: a fresh workstation's values, then the written ones, and
// the value object read back equals what was written.
TEST(SystemOptionsTest, KeysAreWrittenAsTextAndReadBack)
{
    QTemporaryDir dir;
    const Ini ini(dir.filePath(QStringLiteral("Tessary.ini")));
    const QString backupDir = QStringLiteral("/home/Backup/");
    // Reading an empty file gives the start values; writing them back is what fills each key.
    SystemOptions::read(ini, backupDir).write(ini);
    for (const KeyCase &c : kKeys)
        EXPECT_EQ(ini.ReadIni(QStringLiteral("System"), QLatin1String(c.key)), QString::fromUtf8(c.startText)) << c.key;

    const SystemOptions written = everythingChanged();
    written.write(ini);
    for (const KeyCase &c : kKeys)
        EXPECT_EQ(ini.ReadIni(QStringLiteral("System"), QLatin1String(c.key)), QString::fromUtf8(c.writtenText)) << c.key;
    const SystemOptions read = SystemOptions::read(ini, backupDir);
    // Writing the re-read object must give the same texts again, so read is the exact inverse of
    // write for every key.
    SystemOptions again = read;
    again.write(ini);
    for (const KeyCase &c : kKeys)
        EXPECT_EQ(ini.ReadIni(QStringLiteral("System"), QLatin1String(c.key)), QString::fromUtf8(c.writtenText)) << c.key;
    EXPECT_EQ(read.billStartDate, written.billStartDate);
    EXPECT_EQ(read.autoBackPath, written.autoBackPath);
}

// Stored texts a hand-edited or older INI may hold.
TEST(SystemOptionsTest, StoredIndexesOutsideTheirListsReadAsTheStartValues)
{
    struct Case
    {
        const char *key;
        const char *stored;
        int expected;
    };
    // The cases show the accepted ranges: ShipmentType keeps 0 and 4 but 5, -1 and "x" read as 1;
    // StockType keeps 5 but 6 reads 0; BackGroundMode keeps 2 but 4 and "2x" read -1; OutType
    // keeps 0 and 3 but 4 reads 1; ExpiryWarnDays keeps 3650 but 3651 and -2 read 30.
    const Case cases[] = {
        {"ShipmentType", "5", 1},  {"ShipmentType", "-1", 1}, {"ShipmentType", "x", 1}, {"ShipmentType", "4", 4},
        {"ShipmentType", "0", 0},  {"StockType", "6", 0},     {"StockType", "5", 5},
        {"BackGroundMode", "2", 2}, {"BackGroundMode", "4", -1}, {"BackGroundMode", "2x", -1}, {"BackGroundMode", "-1", -1},
        {"OutType", "3", 3},       {"OutType", "0", 0},       {"OutType", "4", 1},     {"ExpiryWarnDays", "3650", 3650},
        {"ExpiryWarnDays", "3651", 30}, {"ExpiryWarnDays", "-2", 30},
    };
    QTemporaryDir dir;
    const Ini ini(dir.filePath(QStringLiteral("Tessary.ini")));
    // All cases write into the same file, so earlier keys keep their texts; only the case's own
    // key is checked.
    for (const Case &c : cases) {
        ini.WriteIni(QStringLiteral("System"), QLatin1String(c.key), QLatin1String(c.stored));
        const SystemOptions o = SystemOptions::read(ini, {});
        const QLatin1String key(c.key);
        // Picks the field that belongs to the case's key; any key not named falls through to
        // backgroundMode.
        const int value = key == QLatin1String("ShipmentType")     ? o.shipmentType
                          : key == QLatin1String("StockType")      ? o.stockType
                          : key == QLatin1String("OutType")        ? o.outType
                          : key == QLatin1String("ExpiryWarnDays") ? o.expiryWarnDays
                                                                   : o.backgroundMode;
        EXPECT_EQ(value, c.expected) << c.key << " = " << c.stored;
    }
}

// Saves through an AppContext whose paths point at a temporary home directory and whose session is
// user 1.
class SystemOptionsSaveTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // m_test stays null when DbTest::SetUp skipped the test, and there is then no database to
        // connect to.
        if (!m_test)
            return;
        ASSERT_TRUE(home.isValid());
        ctx.paths = AppPaths::forProgramDir(home.path(), home.path());
        // A second connection to the same database, so stored(), which goes through db(), sees
        // what the save wrote through ctx.
        ctx.db = testDb().openAnother();
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
    }
    DecimalSettings stored() { return DecimalSettingsStore(db()).load(); }
    Ini ini() const { return ctx.ini(); }

    QTemporaryDir home;
    AppContext ctx;
};

TEST_F(SystemOptionsSaveTest, EmptyStartDateIsRefusedAndNothingIsSaved)
{
    SystemOptions o = everythingChanged();
    o.billStartDate = QDate();
    try {
        SaveSystemOptions(ctx, o, {4, 4, 4});
        ADD_FAILURE() << "saved without a start date";
    } catch (const RuleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("请选择录入单据开始时间！"));
    }
    // A refused save writes nothing: ExitTip is still absent from the INI, and the decimals stay 2
    // in the database and in ctx. The start date is therefore checked before any write.
    EXPECT_TRUE(ini().ReadIni(QStringLiteral("System"), QStringLiteral("ExitTip")).isEmpty());
    EXPECT_EQ(stored().amount, 2);
    EXPECT_EQ(ctx.decimals.amount, 2);

    // Without the check box an empty date is fine.
    o.setStartDate = false;
    EXPECT_NO_THROW(SaveSystemOptions(ctx, o, {2, 2, 2}));
    EXPECT_EQ(ini().ReadIni(QStringLiteral("System"), QStringLiteral("BillStartDate")), QString());
}

TEST_F(SystemOptionsSaveTest, DecimalsAreSavedAndUsedAtOnce)
{
    SaveSystemOptions(ctx, everythingChanged(), {3, 4, 0});
    const DecimalSettings row = stored();
    EXPECT_EQ(std::tuple(row.amount, row.price, row.money), std::tuple(3, 4, 0));
    // The new decimals reach ctx.decimals at once, and the backup path reaches ctx.paths.
    EXPECT_EQ(std::tuple(ctx.decimals.amount, ctx.decimals.price, ctx.decimals.money), std::tuple(3, 4, 0));
    EXPECT_EQ(ctx.paths.AutoBackupDir, QStringLiteral("/srv/备份/"));
    EXPECT_TRUE(ini().ReadBool(QStringLiteral("System"), QStringLiteral("ExitTip")));

    // Out of range: kept within 0-8, as every reader of the row expects.
    SaveSystemOptions(ctx, everythingChanged(), {9, -1, 8});
    EXPECT_EQ(std::tuple(ctx.decimals.amount, ctx.decimals.price, ctx.decimals.money), std::tuple(8, 0, 8));
}

// A user other than 1 cannot change the flag: user 2 cannot switch it on from its start value of
// false. After user 1 switches it on, user 2 cannot switch it off either.
TEST_F(SystemOptionsSaveTest, OnlyTheAdministratorChangesTheExportRestriction)
{
    ctx.session.UserID = 2;
    SaveSystemOptions(ctx, everythingChanged(), {2, 2, 2});
    EXPECT_FALSE(ini().ReadBool(QStringLiteral("System"), QStringLiteral("OnlyAdminExportData")));
    ctx.session.UserID = 1;
    SaveSystemOptions(ctx, everythingChanged(), {2, 2, 2});
    EXPECT_TRUE(ini().ReadBool(QStringLiteral("System"), QStringLiteral("OnlyAdminExportData")));
    ctx.session.UserID = 2;
    SystemOptions off = everythingChanged();
    off.onlyAdminExportData = false;
    SaveSystemOptions(ctx, off, {2, 2, 2});
    EXPECT_TRUE(ini().ReadBool(QStringLiteral("System"), QStringLiteral("OnlyAdminExportData")));
}
