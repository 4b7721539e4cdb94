/*
 * Builds one database per test. On PostgreSQL it creates a schema with a new unique name in the
 * server named by TESSARY_TEST_PG; otherwise it uses a uniquely named SQLite file in the temp
 * directory. The destructor drops the schema or removes the files.
 */
#include "TestDatabase.h"
#include "data/Schema.h"
#include <QDir>
#include <QFile>
#include <QUuid>

bool TestDatabase::isPostgres()
{
    return qEnvironmentVariable("TESSARY_TEST_ENGINE") == QLatin1String("psql");
}

bool TestDatabase::postgresAvailable()
{
    return !qEnvironmentVariable("TESSARY_TEST_PG").isEmpty();
}

TestDatabase::TestDatabase(bool withSchema)
{
    if (isPostgres()) {
        DbConfig admin = DbConfig::fromConnectionString(qEnvironmentVariable("TESSARY_TEST_PG"));
        // A fresh UUID makes the schema name unique, so tests running at the same time never share
        // tables.
        m_schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        {
            // The inner scope closes the admin connection once the schema exists.
            Database adminDb(admin);
            adminDb.open();
            adminDb.execRaw(QStringLiteral("CREATE SCHEMA ") + m_schema);
        }
        m_config = admin;
        m_config.schema = m_schema;
    } else {
        // A file, not ":memory:", so a second connection can open the same database.
        m_file = QDir::temp().filePath(QStringLiteral("tessary-test-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128)));
        m_config = DbConfig::sqlite(m_file);
    }
    m_db = std::make_unique<Database>(m_config);
    m_db->open();
    if (withSchema)
        Schema::create(*m_db);
}

TestDatabase::~TestDatabase()
{
    // The test's connection is closed before its schema is dropped or its files are removed.
    m_db.reset();
    if (!m_schema.isEmpty()) {
        // Connects with no schema set, since the schema being dropped cannot be the current one.
        DbConfig admin = m_config;
        admin.schema.clear();
        Database adminDb(admin);
        adminDb.open();
        adminDb.execRaw(QStringLiteral("DROP SCHEMA ") + m_schema + QStringLiteral(" CASCADE"));
    }
    if (!m_file.isEmpty()) {
        QFile::remove(m_file);
        // Also removes the side files that SQLite's write-ahead log mode leaves next to the
        // database.
        QFile::remove(m_file + QStringLiteral("-wal"));
        QFile::remove(m_file + QStringLiteral("-shm"));
    }
}

std::unique_ptr<Database> TestDatabase::openAnother() const
{
    auto other = std::make_unique<Database>(m_config);
    other->open();
    return other;
}

void DbTest::SetUp()
{
    if (TestDatabase::isPostgres() && !TestDatabase::postgresAvailable())
        GTEST_SKIP() << "TESSARY_TEST_PG is not set; PostgreSQL tests skipped";
    m_test = std::make_unique<TestDatabase>();
}
