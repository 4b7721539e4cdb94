// The partner window's list and quick search over 50,000 partners, and the partner import of a
// 10,000-row workbook. They use a database of their own, built at first use, not the large stock
// database: a SQLite file in a temporary folder, or with TESSARY_BENCH_PG ("host=… port=… dbname=…
// user=…") the schema tessary_partner_bench of that PostgreSQL database, made afresh.
#include "BenchDatabase.h"
#include "access/Session.h"
#include "data/QueryModel.h"
#include "data/Schema.h"
#include "data/WorkbookReader.h"
#include "maintenance/BulkInsert.h"
#include "reference/PartnerGroups.h"
#include "reference/PartnerImport.h"
#include "reference/Partners.h"
#include "reports/XlsxExport.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPartners = 50000;
constexpr int kImportRows = 10000;

Session administrator()
{
    Session admin;
    admin.LoggedIn = true;
    admin.UserID = 1;
    return admin;
}

QString partnerName(int i)
{
    static const QStringList places{"上海", "北京", "杭州", "广州", "深圳", "南京", "苏州", "成都", "武汉", "天津"};
    static const QStringList trades{"五金", "机电", "贸易", "物流", "电子", "建材", "化工", "纺织"};
    return places.at(i % places.size()) + trades.at(i / 10 % trades.size()) + QStringLiteral("有限公司%1").arg(i);
}

// The folder of the partner benchmarks' database and workbook, made once per process.
class PartnerBenchData
{
public:
    static PartnerBenchData &instance()
    {
        static PartnerBenchData data;
        return data;
    }
    DbConfig config() const { return m_config; }
    QString workbook() const { return m_dir.filePath(QStringLiteral("partners-10000.xlsx")); }

private:
    PartnerBenchData()
    {
        const QString server = qEnvironmentVariable("TESSARY_BENCH_PG");
        if (server.isEmpty()) {
            m_config = DbConfig::sqlite(m_dir.filePath(QStringLiteral("partners.db")));
        } else {
            m_config = DbConfig::fromConnectionString(server);
            Database admin(m_config);
            admin.open();
            admin.execRaw(QStringLiteral("DROP SCHEMA IF EXISTS tessary_partner_bench CASCADE"));
            admin.execRaw(QStringLiteral("CREATE SCHEMA tessary_partner_bench"));
            m_config.schema = QStringLiteral("tessary_partner_bench");
        }
        Database db(config());
        db.open();
        Schema::create(db);
        Transaction tx(db);
        const Session admin = administrator();
        QList<int> groups;
        for (int g = 0; g < 20; ++g)
            groups << PartnerGroups(db, admin).add(PartnerKind::Supplier, 0, QStringLiteral("分组%1").arg(g));
        BulkInsert insert(db, QStringLiteral("CustomerInfo"),
                          {"CustomerKind", "GroupID", "CustomerName", "ContactMan", "ContactPhone", "MobilePhone", "FaxNum",
                           "Address", "ZipCode", "Url", "Email", "Remark"});
        for (int i = 0; i < kPartners; ++i)
            insert.add({1, groups.at(i % groups.size()), partnerName(i), QStringLiteral("联系人%1").arg(i % 997),
                        QStringLiteral("021-%1").arg(60000000 + i), QStringLiteral("139%1").arg(10000000 + i),
                        QStringLiteral("021-%1").arg(70000000 + i), QStringLiteral("某市某区某路 %1 号").arg(i),
                        QStringLiteral("200%1").arg(i % 1000, 3, 10, QLatin1Char('0')), QStringLiteral("www.p%1.cn").arg(i),
                        QStringLiteral("p%1@example.cn").arg(i), QString()});
        insert.finish();
        tx.commit();

        // The workbook to import: the twelve captions of the import and 10,000 rows.
        QStringList fields;
        QList<ExportColumn> columns;
        for (const ImportField &f : PartnerImport::fields()) {
            fields << f.field;
            columns.append({f.field, f.caption});
        }
        QList<QVariantList> rows;
        for (int i = 0; i < kImportRows; ++i)
            rows.append({partnerName(100000 + i), QStringLiteral("张%1").arg(i), QStringLiteral("010-%1").arg(62000000 + i),
                         QStringLiteral("010-%1").arg(63000000 + i), QStringLiteral("138%1").arg(20000000 + i),
                         QStringLiteral("北京市海淀区中关村大街 %1 号").arg(i), QStringLiteral("100080"),
                         QStringLiteral("www.import%1.cn").arg(i), QStringLiteral("i%1@example.cn").arg(i),
                         QString::number(10000 + i), QStringLiteral("i%1@msn.cn").arg(i), QStringLiteral("导入测试")});
        ListRowSource source(fields, rows);
        XlsxExport::write(workbook(), columns, source, {});
    }

    QTemporaryDir m_dir;
    DbConfig m_config;
};

// Opening the supplier list of 50,000 as the window does: the statement runs behind the grid's
// model, the first block is fetched and the footer's count is read.
void BM_PartnerListOpen(benchmark::State &state)
{
    Database db(PartnerBenchData::instance().config());
    db.open();
    for (auto _ : state) {
        QueryModel model(db);
        const BoundSql sql = Partners::listOfKind(PartnerKind::Supplier);
        model.setQuery(sql.sql, sql.params);
        benchmark::DoNotOptimize(model.rowCount());
        benchmark::DoNotOptimize(model.totalRowCount());
    }
    state.counters["partners"] = kPartners;
}
BENCHMARK(BM_PartnerListOpen)->Unit(benchmark::kMillisecond);

// 快速检索 over the 50,000: a text found in a few rows (a phone number) and one found in many (a
// name part), first block and count.
void BM_PartnerQuickSearch(benchmark::State &state)
{
    Database db(PartnerBenchData::instance().config());
    db.open();
    const QString text = state.range(0) == 0 ? QStringLiteral("60012345") : QStringLiteral("杭州机电");
    qint64 found = 0;
    for (auto _ : state) {
        QueryModel model(db);
        const BoundSql sql = Partners::quickSearch(PartnerKind::Supplier, text);
        model.setQuery(sql.sql, sql.params);
        found = model.totalRowCount();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_PartnerQuickSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The import of a 10,000-row, 12-column .xlsx into a group: reading, checking every cell and
// writing in one transaction. Each iteration adds its rows to the database.
void BM_PartnerImport10000(benchmark::State &state)
{
    PartnerBenchData &data = PartnerBenchData::instance();
    Database db(data.config());
    db.open();
    const Session admin = administrator();
    const int group = PartnerGroups(db, admin).findOrCreate(PartnerKind::Customer, QStringLiteral("导入"));
    int added = 0;
    for (auto _ : state) {
        WorkbookReader reader(data.workbook());
        const FieldMapping mapping = FieldMapping::byCaption(reader.captions(), PartnerImport::fields());
        added = PartnerImport(db, admin).run(reader, mapping, PartnerKind::Customer, group).added;
    }
    state.counters["rows"] = added;
    state.counters["peak_rss_mb"] = residentMegabytes("VmHWM:");
}
BENCHMARK(BM_PartnerImport10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
