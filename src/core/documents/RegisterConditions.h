#pragma once
#include "RegisterPeriod.h"
#include "reports/BoundSql.h"

// The columns a register's search panel filters on (header alias A).
struct RegisterColumns
{
    QString key;          // "StockBillID"
    QString date;         // "StockDate"
    QString kind;         // "StockTypeID"
    QString lineTable;    // "StockDetail"
    QString counterpart;  // the name column the counterpart text matches ("B.CustomerName")
};

// The texts of a register's search panel; each matches anywhere in its column.
struct RegisterTexts
{
    QString paperCode;
    QString counterpart;
    QString goodsName;
    QString goodCode;
    QString spec;
    QString model;
};

// " AND …" conditions for the period (both ends inclusive days), the kind (0: every kind) and the
// texts; every text is a bound value.
BoundSql registerConditions(const RegisterColumns &columns, const DateRange &period, int kind, const RegisterTexts &texts);
