#pragma once
#include <QList>
#include <QString>

class Database;

// The count of one goods item in one bin of the checked storage.
struct BinCount
{
    int binId = 0;
    QString binName;
    double stock = 0;        // the bin's stock of the goods (its movements' sum)
    bool ticked = false;
    double counted = 0;
    QString remark;
};

// Bin-level counts of a check line (GoodsCheckGoodsSection), kept under the line's bin link.
class CheckBinCounts
{
public:
    explicit CheckBinCounts(Database &db) : m_db(db) {}

    // Every bin of the storage with the goods's stock in it; bins saved earlier under the link
    // come ticked with their counts.
    QList<BinCount> load(int storageId, int goodsId, const QString &guid) const;
    // True when the ticked counts do not add up to the line's counted total.
    static bool sumDiffers(const QList<BinCount> &rows, double lineTotal);
    static double tickedSum(const QList<BinCount> &rows);
    // Checks first ("您没有选择任何记录" when nothing is ticked: nothing written), then replaces the
    // rows of the link in one transaction. Returns the ticked bins' names joined by ",".
    QString save(const QString &guid, const QList<BinCount> &rows);

private:
    Database &m_db;
};
