#pragma once
#include "BillLine.h"
#include "reports/BoundSql.h"
#include <QList>
#include <optional>

class Database;

// The goods queries of the bill editors and the goods pickers. Only active goods (IsValid 1);
// every typed text is a bound value.
class GoodsLookup
{
public:
    explicit GoodsLookup(Database &db) : m_db(db) {}

    // Statement of the picker lists: GoodsInfo columns plus GoodsUnitName.
    // Every blank-separated word must occur in the name, code, spec, model or pinyin initials.
    // columns and joins extend the select list (see selectList).
    BoundSql searchWords(const QString &text, const QString &columns = {}, const QString &joins = {}) const;
    // The goods of a type and of all its sub-types.
    BoundSql ofType(int goodsTypeId, const QString &columns = {}, const QString &joins = {}) const;
    // Exact bar code or goods code; the first such goods.
    std::optional<GoodsRow> byBarCode(const QString &code) const;
    std::optional<GoodsRow> byId(int goodsId) const;
    // Every goods whose code, or name, is exactly the text (imports naming goods).
    QList<GoodsRow> withCode(const QString &code) const;
    QList<GoodsRow> named(const QString &name) const;
    // Total stock over all storages.
    double stockTotal(int goodsId) const;
    QString unitName(int goodsUnitId) const;
    // The type and every type below it.
    QList<int> typeWithDescendants(int goodsTypeId) const;
    bool hasGoodsTypes() const;

    // The select list the statements share (alias A for GoodsInfo, B for GoodsUnit); columns
    // (", C.Amount", listed after GoodsID) and joins (" JOIN GoodsStock C ON …") add to it.
    static QString selectList(const QString &columns = {}, const QString &joins = {});

private:
    QList<GoodsRow> rows(const QString &where, const QVariantList &params, bool firstOnly) const;
    Database &m_db;
};
