#pragma once
#include "SqlDialect.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

struct TableLayout
{
    const char *name;
    const char *columns;   // "Name:type Name:type ... key(A,B)"
};

struct IndexLayout
{
    const char *name;
    const char *table;
    const char *columns;
    bool unique;
};

struct ColumnDef
{
    QString name;
    SqlDialect::ColumnType type;
    int width = 0;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;   // composite key; empty when an auto key column is the key or none
    QStringList columnNames() const;
};

// The one definition of every table, index and fixed row, for both engines.
class Schema
{
public:
    static constexpr int CurrentVersion = 8;

    static const QList<TableLayout> &tables();
    static const QList<IndexLayout> &indexes();
    static QList<TableDef> tableDefs();
    static TableDef tableDef(const QString &name);   // throws DbError for an unknown table

    static QStringList createStatements(const SqlDialect &dialect);

    // Creates every table, index and fixed row in an empty database, in one transaction.
    static void create(Database &db);
    // True when the database holds the schema (any version).
    static bool exists(Database &db);
    static int version(Database &db);
    // Brings an older database up to CurrentVersion; each step commits with its version bump.
    static void upgrade(Database &db);

    struct Right { int id; const char *name; };
    static const QList<Right> &rights();
};
