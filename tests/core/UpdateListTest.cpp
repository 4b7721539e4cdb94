/*
 * Tests how the update list's XML is parsed and validated, when an installed file needs replacing,
 * and how the list URL and machine code are built. The helpers entry and listOf assemble
 * well-formed FileInfo elements inside an UpdateList root, so each case varies a single field. A
 * parse failure is thrown as RuleError, and its message is expected to name the offending entry.
 * UpdateAddress::refusal returns an empty string for an allowed URL.
 */
#include "data/DbError.h"
#include "data/Ini.h"
#include "update/UpdateAddress.h"
#include "update/UpdateList.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {
// 64 hex characters, the length of a hex SHA-256 digest.
const QByteArray Hash(64, 'a');

// Builds one FileInfo. Passing a null QByteArray as sha drops the Sha256 element altogether, which
// is how the missing-hash case is made.
QByteArray entry(const QByteArray &name, const QByteArray &date = "2026-03-01 08:30:00", const QByteArray &sha = Hash)
{
    QByteArray xml = "<FileInfo><FileName>" + name + "</FileName><Description>d</Description><UpdateDate>" + date
                     + "</UpdateDate><DownAddress>https://u.example/" + name + "</DownAddress>";
    if (!sha.isNull())
        xml += "<Sha256>" + sha + "</Sha256>";
    return xml + "</FileInfo>";
}

QByteArray listOf(const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><UpdateList>" + entries + "</UpdateList>";
}
} // namespace

TEST(UpdateListTest, ReadsEveryFileInfoAndSkipsUnknownElements)
{
    // Unknown elements (Server, Size) sit around and inside the entries, the address has spaces
    // around it, and the hash is upper case. The second entry's date uses the ISO form with a
    // trailing Z.
    const QByteArray doc = listOf(
        "<Server>x</Server>"
        "<FileInfo><Size>12</Size><FileName>tessary</FileName><Description>主程序</Description>"
        "<UpdateDate>2026-03-01 08:30:00</UpdateDate><DownAddress> https://u.example/t </DownAddress>"
        "<Sha256>" + QByteArray(64, 'C') + "</Sha256></FileInfo>"
        + entry("TessaryNull.db", "2026-03-02T09:00:00Z"));
    const QList<UpdateFile> files = UpdateList::parse(doc);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].FileName, QStringLiteral("tessary"));
    EXPECT_EQ(files[0].Description, QStringLiteral("主程序"));
    EXPECT_EQ(files[0].UpdateDate, QDateTime(QDate(2026, 3, 1), QTime(8, 30)));
    // The spaces around the address are trimmed.
    EXPECT_EQ(files[0].DownAddress, QStringLiteral("https://u.example/t"));
    // The hash is lower-cased on parse.
    EXPECT_EQ(files[0].Sha256, QByteArray(64, 'c'));
    // The trailing Z yields a UTC time, while the space-separated form above compares as local
    // time.
    EXPECT_EQ(files[1].UpdateDate, QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
}

TEST(UpdateListTest, OneBadEntryRefusesTheWholeListNamingIt)
{
    // named is the text the error message must contain; an empty file name is reported as a pair
    // of quotes.
    struct Case { QByteArray bad; const char *named; };
    // Each of these is refused: path separators of either kind, a parent reference, an absolute
    // path, an empty name, the manifest's own name, a day that does not exist in its month, a
    // non-date, and a missing or short hash.
    const Case cases[] = {
        {entry("a/b"), "a/b"},
        {entry("..\\x"), "..\\x"},
        {entry(".."), ".."},
        {entry("/usr/bin/tessary"), "/usr/bin/tessary"},
        {entry(""), "\"\""},
        {entry("update.manifest"), "update.manifest"},
        {entry("late", "2026-02-30 08:00:00"), "late"},
        {entry("nodate", "soon"), "nodate"},
        {entry("nohash", "2026-03-01 08:30:00", QByteArray()), "nohash"},
        {entry("shorthash", "2026-03-01 08:30:00", "abc"), "shorthash"},
    };
    for (const Case &c : cases) {
        try {
            // A valid entry comes first, so the test shows that a single bad entry refuses the
            // whole list, not just itself.
            UpdateList::parse(listOf(entry("good") + c.bad));
            ADD_FAILURE() << "accepted " << c.bad.constData();
        } catch (const RuleError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.message().toStdString();
        }
    }
    // Truncated XML and an empty document also throw instead of yielding an empty list.
    EXPECT_THROW(UpdateList::parse("<UpdateList><FileInfo>"), RuleError);
    EXPECT_THROW(UpdateList::parse(""), RuleError);
}

TEST(UpdateListTest, FileNeedsUpdateWhenMissingOrOlderThanTheListDate)
{
    QTemporaryDir dir;
    const QDateTime listed(QDate(2026, 3, 1), QTime(8, 30));
    // installedAgeSecs is subtracted from the list date: 60 makes the installed file one minute
    // older than listed, and -60 makes it one minute newer.
    struct Case { const char *name; int installedAgeSecs; bool needed; };   // age relative to the list's date
    const Case cases[] = {{"older", 60, true}, {"newer", -60, false}, {"equal", 0, false}, {"missing", 0, true}};
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // The missing case is never created, so its age value is unused.
        if (QString::fromLatin1(c.name) != QLatin1String("missing")) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.setFileTime(listed.addSecs(-c.installedAgeSecs), QFileDevice::FileModificationTime));
        }
        UpdateFile listedFile;
        listedFile.FileName = QString::fromLatin1(c.name);
        listedFile.UpdateDate = listed;
        // Only a file that is absent or strictly older needs updating; an equal time does not.
        EXPECT_EQ(UpdateList::NeedsUpdate(listedFile, dir.path()), c.needed) << c.name;
        // UpdateName maps the flag to one of two display texts.
        EXPECT_EQ(UpdateList::UpdateName(c.needed), c.needed ? QStringLiteral("需要更新") : QStringLiteral("不需更新"));
    }
}

TEST(UpdateAddressTest, PlainHttpOnlyToThisMachine)
{
    struct Case { const char *url; bool allowed; };
    const Case cases[] = {
        {"https://updates.example.com/list", true},   {"http://127.0.0.1:8080/list", true},
        {"http://[::1]/list", true},                  {"http://localhost/list", true},
        {"http://updates.example.com/list", false},   {"http://10.0.0.1/list", false},
        {"ftp://updates.example.com/list", false},    {"file:///etc/passwd", false},
        {"updates.example.com/list", false},
    };
    for (const Case &c : cases) {
        const QString refusal = UpdateAddress::refusal(QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(refusal.isEmpty(), c.allowed) << c.url;
    }
}

TEST(UpdateAddressTest, ListUrlCarriesMachineCodeAndProductAndNamesAMissingKey)
{
    QTemporaryDir dir;
    // A fresh ini file in the temporary folder, so the [Update] Url key is absent.
    const Ini ini(dir.filePath(QStringLiteral("Tessary.ini")));
    try {
        UpdateAddress::listUrl(ini, QStringLiteral("c0de"));
        ADD_FAILURE() << "no address set, yet a URL";
    } catch (const RuleError &e) {
        // The refusal names both the section and the key that must be set.
        EXPECT_TRUE(e.message().contains(QStringLiteral("[Update]")) && e.message().contains(QStringLiteral("Url")));
    }
    // The configured URL already has a query item, which must survive next to the added
    // MachineCode and ProductID.
    ini.WriteIni(QStringLiteral("Update"), QStringLiteral("Url"), QStringLiteral("https://u.example/list.aspx?lang=zh"));
    const QUrlQuery query(UpdateAddress::listUrl(ini, QStringLiteral("c0de")));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("lang")), QStringLiteral("zh"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("MachineCode")), QStringLiteral("c0de"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("ProductID")), QStringLiteral("16"));

    // The code is a hash of the machine id, never the id itself.
    const QString idFile = dir.filePath(QStringLiteral("machine-id"));
    QFile file(idFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written with a trailing newline, but the expected hash is of the id without it, so the
    // newline is dropped before hashing.
    file.write("0123456789abcdef0123456789abcdef\n");
    file.close();
    EXPECT_EQ(UpdateAddress::MachineCode(idFile),
              QString::fromLatin1(QCryptographicHash::hash("0123456789abcdef0123456789abcdef", QCryptographicHash::Sha256).toHex()));
    // Even when the id file is missing, a 64-character code (hex SHA-256 length) comes back.
    EXPECT_EQ(UpdateAddress::MachineCode(dir.filePath(QStringLiteral("none"))).size(), 64);
}
