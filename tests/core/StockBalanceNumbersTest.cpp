/*
 * Checks that stock balances stored by posting are exactly reproduced by each rebuild, down to
 * binary floating-point digits. One test drives a quantity to a binary remainder of zero and
 * checks amount and average are stored as plain 0; the other posts a long random but seeded mix of
 * inits, stock-ins, outs, counts, transfers, edits and deletes with fractional quantities. Both
 * snapshot every balance row, then compare the rebuilt rows to it exactly.
 */
#include "StockFixture.h"
#include <QRandomGenerator>
#include <cmath>

namespace {

using StockBalanceNumbersTest = StockDbTest;

// Every balance row with every stored number, for exact comparisons.
QList<QList<double>> storedBalances(Database &db)
{
    // Goods and storage come first as keys; the four stored numbers follow in columns 2 to 5.
    QSqlQuery q = db.exec(QStringLiteral("SELECT GoodsID, StorageID, Amount, AvePrice, ReceiptAmount, ReceiptValue "
                                         "FROM GoodsStock ORDER BY GoodsID, StorageID"));
    QList<QList<double>> rows;
    while (q.next()) {
        QList<double> row;
        for (int i = 0; i < 6; ++i)
            row << doubleValue(q.value(i));
        rows << row;
    }
    return rows;
}

void expectIdentical(const QList<QList<double>> &actual, const QList<QList<double>> &expected, const char *what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        // Columns 0 and 1 are the goods and storage keys, already matched by row order.
        for (qsizetype c = 2; c < 6; ++c) {
            EXPECT_EQ(actual[i][c], expected[i][c]) << what << ": goods " << actual[i][0] << " storage " << actual[i][1]
                                                    << " column " << c;
        }
    }
}

TEST_F(StockBalanceNumbersTest, FloatRemainderOfInboundQuantitiesGivesAverageZero)
{
    // 0.1 + 0.2 - 0.3 leaves 5.55e-17 in binary; divided into the value it made an average of
    // 3602879701896400, which a transfer then carried to the other storage.
    const int g = fx->goods(QStringLiteral("散装油"));
    ledger->PostStockIn(fx->stockIn(1, {{g, 1, 0.1, 12.5}}));
    ledger->PostStockIn(fx->stockIn(1, {{g, 1, 0.2, 12.5}}));
    // The count expects 0.3 and finds 0, emptying a stock whose two inputs summed to slightly more
    // than 0.3.
    ledger->PostStockCheck(fx->check(1, {{g, 1, 0.3, 0, 12.5}}));
    EXPECT_EQ(fx->amount(g, 1), 0.0);
    // A negative zero would compare equal to 0, so the sign is checked separately.
    EXPECT_FALSE(std::signbit(fx->amount(g, 1)));
    EXPECT_EQ(fx->avePrice(g, 1), 0.0);
    EXPECT_EQ(ledger->GetAveragePrice(g), 0.0);

    // A transfer out of a storage at average 0 gives the receiving storage average 0 as well,
    // leaving −0.05 behind.
    ledger->PostTransfer(fx->transfer(1, 2, {{g, 0.05, ledger->GetAveragePrice(g)}}));
    EXPECT_EQ(fx->avePrice(g, 2), 0.0);
    EXPECT_EQ(fx->amount(g, 2), 0.05);
    EXPECT_EQ(fx->amount(g, 1), -0.05);

    const auto posted = storedBalances(db());
    // Rebuilding from the ledger must store the same four numbers in every row.
    rebuild->RebuildLedgerAndBalances();
    expectIdentical(storedBalances(db()), posted, "rebuild");
    EXPECT_EQ(fx->avePrice(g, 1), 0.0);
    EXPECT_EQ(ledger->GetAveragePrice(g), 0.0);
}

TEST_F(StockBalanceNumbersTest, PostingAndFullRebuildStoreIdenticalNumbers)
{
    // A fixed seed makes every run post the same sequence.
    QRandomGenerator rng(20261213);
    QList<int> goods;
    for (int i = 0; i < 6; ++i)
        goods << fx->goods(QStringLiteral("散料%1").arg(i));
    auto pick = [&] { return goods[rng.bounded(int(goods.size()))]; };
    // Storages 1 to 3.
    auto storage = [&] { return 1 + rng.bounded(3); };
    // Fractions that binary cannot hold: tenths, thousandths, thirds cut to 4 decimals.
    auto quantity = [&] {
        switch (rng.bounded(3)) {
        case 0: return double(1 + rng.bounded(9)) / 10.0;
        case 1: return double(1 + rng.bounded(100000)) / 1000.0;
        // A third of 1 to 50, rounded to four decimals, e.g. 7 / 3 → 2.3333.
        default: return std::round(double(1 + rng.bounded(50)) / 3.0 * 10000.0) / 10000.0;
        }
    };
    // Prices from 0 to 99.9999 in steps of 0.0001.
    auto price = [&] { return double(rng.bounded(1000000)) / 10000.0; };
    auto line = [&] { return StockFixture::Line{pick(), storage(), quantity(), price()}; };

    QList<int> bills;
    for (int step = 0; step < 120; ++step) {
        // Seven outcomes, stock-ins taking two of them so they come twice as often as the other
        // postings.
        switch (rng.bounded(7)) {
        case 0: {
            const auto l = line();
            ledger->PostStockInit(fx->init(l.goods, l.storage, l.amount, l.price));
            break;
        }
        case 1:
        case 2: {
            const int bill = fx->stockIn(1 + rng.bounded(6), {line(), line(), line()});
            ledger->PostStockIn(bill);
            ledger->UpdateStockInBalances(bill, false);
            bills << bill;
            break;
        }
        case 3:
            ledger->PostStockOut(fx->stockOut(1 + rng.bounded(5), {line(), line()}));
            break;
        case 4: {
            // A count that finds nothing left, or the book quantity off by a fraction either way.
            const int g = pick();
            const int s = storage();
            const double book = fx->amount(g, s);
            // One count in three finds nothing; otherwise the book amount moves by the difference
            // of two random quantities, either way.
            const double counted = rng.bounded(3) == 0 ? 0.0 : book + quantity() - quantity();
            ledger->PostStockCheck(fx->check(s, {{g, s, book, counted, price()}}));
            break;
        }
        case 5: {
            const int g = pick();
            const int from = storage();
            // from % 3 + 1 maps 1→2, 2→3 and 3→1, so a transfer never stays in its own storage.
            ledger->PostTransfer(fx->transfer(from, from % 3 + 1, {{g, quantity(), ledger->GetAveragePrice(g)}}));
            break;
        }
        default:
            if (bills.isEmpty())
                break;
            // Edit a bill's quantity and save it again, or delete it.
            const int bill = bills.takeAt(rng.bounded(int(bills.size())));
            if (rng.bounded(2) == 0) {
                db().exec(QStringLiteral("UPDATE StockDetail SET Amount = ? WHERE StockBillID = ?"), {quantity(), bill});
                ledger->PostStockIn(bill);
                bills << bill;
            } else {
                ledger->UpdateStockInBalances(bill, true);
            }
        }
    }
    const auto posted = storedBalances(db());
    ASSERT_GT(posted.size(), 6);
    for (const QList<double> &row : posted) {
        // A stock that is really 0 is stored as 0, not as a binary remainder.
        if (std::fabs(row[2]) < 1e-6) {
            EXPECT_EQ(row[2], 0.0) << "goods " << row[0] << " storage " << row[1];
            EXPECT_FALSE(std::signbit(row[2]));
        }
        // The goods' average price must equal the AvePrice column of each of its rows.
        const auto average = ledger->GetAveragePrice(int(row[0]));
        EXPECT_EQ(average, row[3]) << "goods " << row[0];
    }

    // Every balance is overwritten so the rebuilds must recompute all numbers rather than keep
    // them.
    db().exec(QStringLiteral("UPDATE GoodsStock SET Amount = 999, AvePrice = 7, ReceiptAmount = 1, ReceiptValue = 2"));
    rebuild->RebuildLedgerAndBalances();
    expectIdentical(storedBalances(db()), posted, "full rebuild");
    rebuild->RecalcAllBalances();
    expectIdentical(storedBalances(db()), posted, "recalculation");
    // Rebuilding each goods history one by one must also give the same numbers.
    for (int g : goods)
        rebuild->RebuildGoodsHistory(g);
    expectIdentical(storedBalances(db()), posted, "goods rebuilds");
}

}
