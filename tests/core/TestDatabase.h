#pragma once
#include "access/Session.h"
#include "data/Database.h"
#include <gtest/gtest.h>
#include <memory>

// A fresh database with the whole schema for one test, on the engine named by TESSARY_TEST_ENGINE
// ("sqlite", the default, in memory; "psql", a schema of its own in the server of TESSARY_TEST_PG).
class TestDatabase
{
public:
    static bool isPostgres();
    static bool postgresAvailable();
    // Creates a database; withSchema = false leaves it empty.
    explicit TestDatabase(bool withSchema = true);
    ~TestDatabase();
    Database &db() { return *m_db; }
    // Another connection to the same database (PostgreSQL concurrency tests; a new file-less
    // SQLite memory database cannot be shared, so SQLite tests use a file then).
    std::unique_ptr<Database> openAnother() const;
    const DbConfig &config() const { return m_config; }
private:
    DbConfig m_config;
    std::unique_ptr<Database> m_db;
    QString m_schema;
    QString m_file;
};

// Base fixture: skips PostgreSQL runs when no server is configured.
class DbTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override { m_test.reset(); }
    Database &db() { return m_test->db(); }
    TestDatabase &testDb() { return *m_test; }
    std::unique_ptr<TestDatabase> m_test;
};

// A database with the built-in administrator logged in as admin.
class AdminDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        admin.LoggedIn = true;
        admin.UserID = 1;
    }
    Session admin;
};
