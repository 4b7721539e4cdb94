#pragma once
#include "StockTypes.h"
#include <QString>
#include <QVariantList>
#include <set>
#include <utility>

class Database;
class SqlDialect;

// The ledger rows each document kind produces, as one INSERT ... SELECT from the document join
// (header + lines), restricted to one document, one goods or nothing. Internal to the engine.
namespace LedgerSql {

enum class Scope { Document, Documents, Goods, All };

struct Filter
{
    Scope scope = Scope::All;
    int id = 0;
    std::set<int> ids;   // Scope::Documents
    static Filter document(int id) { return {Scope::Document, id, {}}; }
    static Filter documents(std::set<int> ids) { return {Scope::Documents, 0, std::move(ids)}; }
    static Filter goods(int id) { return {Scope::Goods, id, {}}; }
    static Filter all() { return {Scope::All, 0, {}}; }
};

using StockPair = std::pair<int, int>;   // (GoodsID, StorageID)
using PairSet = std::set<StockPair>;
using GoodsSet = std::set<int>;

// Inserts the ledger rows of the documents of one kind; returns the number of rows written.
// userId is the ledger UserID of opening-stock rows.
int insertRows(Database &db, StockDocKind kind, Filter filter, int userId);
// Operation types a document of the kind may have rows under (a bill's kind may change).
QString operTypeList(StockDocKind kind);
// Pairs of the ledger rows a document has now.
PairSet ledgerPairs(Database &db, StockDocKind kind, int prikeyId);
// In one statement: the pairs of the document's ledger rows and of its lines as stored now, and
// with withSource those its ledger rows would have when written again.
PairSet documentPairs(Database &db, StockDocKind kind, int id, bool withSource);
// Removes every ledger row of the document (all operation types of its kind).
void deleteDocumentRows(Database &db, StockDocKind kind, int prikeyId);
// The header table and key column of a kind, and the lines table with its header column.
struct DocTables { const char *header; const char *key; const char *lines; const char *lineKey; };
DocTables tablesOf(StockDocKind kind);

GoodsSet goodsOf(const PairSet &pairs);
// Tells other workstations, at commit, that documents of the kind changed in the pairs' storages.
void noteDocumentChange(Database &db, StockDocKind kind, const std::set<int> &ids, const PairSet &pairs);
// A set of ids bound as one value, read back as rows of one column named value: a JSON array
// through json_each on SQLite, an integer array on PostgreSQL. (With one placeholder per id the
// driver's binding costs grow with the square of the list and outweigh the statement.)
QString idRows(const SqlDialect &dialect);
QVariant idList(const SqlDialect &dialect, const std::set<int> &ids);
// " AND column IN (the ids)", its value appended to params.
QString inIds(const SqlDialect &dialect, const QString &column, const std::set<int> &ids, QVariantList &params);
// Rows (GoodsID, StorageID) of the pairs, their values appended to params.
QString pairRows(const SqlDialect &dialect, const PairSet &pairs, QVariantList &params);
// "?,?,?" and the values, for an IN list.
QString placeholders(qsizetype count);
QVariantList toParams(const GoodsSet &goods);

}
