/*
 * Generates demo data. validate bounds the options, and generate refuses a database that already
 * holds documents or reference data. In one transaction it then writes the reference catalogue and
 * the documents, posts them by rebuilding the stock ledger and balances under a session for
 * options.userId, and moves the key sequences past the explicit keys. The summary combines the
 * counts the document writer filled in with catalogue sizes and the row counts of StockHistory and
 * GoodsStock, read after the commit.
 */
#include "DemoData.h"
#include "DemoCatalog.h"
#include "DemoDocuments.h"
#include "DemoRandom.h"
#include "access/Session.h"
#include "data/Database.h"
#include "engine/StockRebuild.h"

namespace {

bool holdsDocuments(Database &db)
{
    // Sums the rows of the five document tables in one query; a single row anywhere is enough to
    // refuse.
    return db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM StockBill) + (SELECT COUNT(*) FROM ShipmentBill) "
                                    "+ (SELECT COUNT(*) FROM StockCheck) + (SELECT COUNT(*) FROM GoodsMove) "
                                    "+ (SELECT COUNT(*) FROM StockInit)"))
               .toLongLong() > 0;
}

// Demo data belongs in a new database only: a real one must not gain password-less clerks.
bool holdsReferenceData(Database &db)
{
    // UserID 1 is left out, so a new database whose only user is user 1 still qualifies.
    return db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM UserInfo WHERE UserID <> 1) "
                                    "+ (SELECT COUNT(*) FROM CustomerInfo) + (SELECT COUNT(*) FROM GoodsInfo)"))
               .toLongLong() > 0;
}

qint64 countRows(Database &db, const QString &sql)
{
    return db.scalar(sql).toLongLong();
}

}

void DemoData::validate(const DemoOptions &options)
{
    if (options.goods < 1 || options.storages < 1 || options.bills < 0 || options.days < 1)
        throw RuleError(QStringLiteral("演示数据的商品数、仓库数和天数至少为 1，单据数不能为负。"));
    // The generator keeps the catalogue and a goods × storages stock table in memory.
    if (options.goods > MaxGoods || options.storages > MaxStorages
        || qint64(options.goods) * options.storages > MaxGoodsTimesStorages)
        throw RuleError(QStringLiteral("演示数据最多 %1 个商品、%2 个仓库，商品数 × 仓库数不超过 %3。")
                            .arg(MaxGoods).arg(MaxStorages).arg(MaxGoodsTimesStorages));
    if (options.bills > MaxBills)
        throw RuleError(QStringLiteral("演示数据最多 %1 张单据。").arg(MaxBills));
    // A day count past the supported range makes addDays return an invalid date, which is caught
    // together with years past 9999. With the defaults, 2021-01-01 plus 1825 days is 2025-12-31.
    const QDate last = options.firstDate.addDays(options.days);
    if (!options.firstDate.isValid() || !last.isValid() || last.year() > 9999)
        throw RuleError(QStringLiteral("演示数据的日期不能晚于 9999-12-31（天数太大）。"));
}

DemoSummary DemoData::generate(Database &db, const DemoOptions &options, const Progress &progress)
{
    validate(options);
    if (holdsDocuments(db))
        throw RuleError(QStringLiteral("数据库中已有单据，演示数据只能写入没有单据的数据库。"));
    if (holdsReferenceData(db))
        throw RuleError(QStringLiteral("数据库中已有操作员、往来单位或商品资料，演示数据只能写入新建的空数据库。"));
    const auto report = [&progress](const QString &message) {
        if (progress)
            progress(message);
    };
    DemoRandom random(options.seed);
    Transaction tx(db);
    report(QStringLiteral("基础资料"));
    const DemoCatalog catalog = DemoReference::create(db, options, random);
    report(QStringLiteral("单据"));
    DemoSummary summary;
    DemoDocuments::create(db, catalog, options, random, progress, summary);
    report(QStringLiteral("过账: 库存流水和库存余额"));
    Session poster;
    poster.LoggedIn = true;
    poster.UserID = options.userId;
    StockRebuild(db, poster).RebuildLedgerAndBalances();
    // Runs after every explicit-key insert, including the posting, so each sequence starts past
    // the largest key written.
    DemoReference::syncKeySequences(db);
    tx.commit();

    summary.storages = int(catalog.storages.size());
    summary.goodsTypes = catalog.goodsTypes;
    summary.units = catalog.units;
    summary.goods = int(catalog.goods.size());
    summary.partners = int(catalog.suppliers.size() + catalog.customers.size() + catalog.related.size());
    summary.departments = int(catalog.departments.size());
    summary.users = int(catalog.users.size());
    summary.ledgerRows = countRows(db, QStringLiteral("SELECT COUNT(*) FROM StockHistory"));
    summary.balanceRows = countRows(db, QStringLiteral("SELECT COUNT(*) FROM GoodsStock"));
    return summary;
}
