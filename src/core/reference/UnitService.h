#pragma once
#include <QString>

class Database;
struct Session;

struct UnitRecord
{
    int id = 0;            // 0 for a new unit
    QString name;
    QString remark;
};

// Adds a unit named by the one bound value, sorted after every other unit: for units that imports
// and a new catalogue add without the unit window.
inline const QString kAddUnitSql = QStringLiteral(
    "INSERT INTO GoodsUnit (GoodsUnitName, SortNum) VALUES (?, (SELECT COALESCE(MAX(SortNum), 0) + 1 FROM GoodsUnit))");

// Goods units (商品单位): kept in SortNum order; a new unit sorts last; 上移/下移 swap neighbours.
class UnitService
{
public:
    UnitService(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The list in display order: GoodsUnitID, GoodsUnitName, Remark, SortNum.
    static QString listSql();
    UnitRecord load(int id) const;
    // Checks and writes the unit; a new one gets SortNum = its own id. Returns the id.
    int save(const UnitRecord &unit);
    // Refused while goods or opening stock name the unit.
    void remove(int id);
    // Swaps the unit's place with the one before (step -1) or after (+1); false at either end.
    bool move(int id, int step);

private:
    void requireRight() const;
    Database &m_db;
    const Session &m_session;
};
