#pragma once
#include "ReportLayout.h"
#include <QDateTime>
#include <QList>
#include <optional>

class Database;

// A report pair: the family (ReportTypeID) and the report within it (TwoTypeID).
struct ReportPair
{
    int typeId = 0;
    int twoTypeId = 0;
    bool operator==(const ReportPair &) const = default;
};

// The most lines a bill is padded to: a sheet of pre-printed forms, not a stream of blank pages.
inline constexpr int kMaxPrintRowCount = 1000;

// One stored layout row without its content.
struct StoredLayout
{
    int reportId = 0;
    ReportPair pair;
    QString name;
    QDateTime addDate;
    bool isDefault = false;
    int printRowCount = 0;
    QString remark;
};

// The layouts users keep per report pair (ReportList) and the pairs themselves (ReportType).
// Every change is one transaction; a layout is written and read whole.
class ReportLayoutStore
{
public:
    explicit ReportLayoutStore(Database &db) : m_db(db) {}

    // The name a pair gets when its ReportType row is created ("" for unknown pairs).
    static QString defaultPairName(ReportPair pair);
    // Creates the pair's ReportType row when missing (OrderNo = type × 6 + two − 6) and gives row
    // (1, 2) its current name. Returns the pair's name.
    QString ensurePair(ReportPair pair);

    QList<StoredLayout> list(ReportPair pair) const;
    std::optional<StoredLayout> find(int reportId) const;
    // A new row (no name until its details are edited) holding the layout; returns its ReportID.
    int add(ReportPair pair, const ReportLayout &layout);
    void saveContent(int reportId, const ReportLayout &layout);
    void saveDetails(int reportId, const QString &name, const QString &remark, int printRowCount);
    // Marks this layout as its pair's default and clears every other mark of the pair, together.
    void setDefault(int reportId);
    // No layout of the pair is the default any more: prints use the built-in layout.
    void clearDefault(ReportPair pair);
    void remove(int reportId);

    // Throws ReportLayoutError naming the layout when its content cannot be read.
    ReportLayout load(int reportId) const;
    // The pair's default layout, or nothing when no row is marked. Throws ReportLayoutError.
    std::optional<ReportLayout> loadDefault(ReportPair pair) const;
    // The layout a print uses: reportId when not 0, else the pair's default, else the built-in
    // one. A layout that cannot be read throws ReportLayoutError; nothing is changed.
    ReportLayout choose(ReportPair pair, int reportId, const ReportLayout &builtin) const;

private:
    static QString displayName(const StoredLayout &row);
    Database &m_db;
};
