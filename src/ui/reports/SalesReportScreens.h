/*
 * Declares six ReportScreen subclasses that differ only in the SalesReports definition each
 * constructor hands to the base class, so the main window can tell the reports apart by type.
 */
#pragma once
#include "ReportScreen.h"
#include "reports/SalesReports.h"

// Each report is its own class so the main window opens each one at most once.
class SaleDailyScreen : public ReportScreen
{
    Q_OBJECT
public:
    // Unlike the registry path, these constructors pass the definition without withSettings, so no
    // ini values are merged here.
    explicit SaleDailyScreen(AppContext &ctx, QWidget *parent = nullptr) : ReportScreen(ctx, SalesReports::daily(), parent) {}
};

class SaleDetailScreen : public ReportScreen
{
    Q_OBJECT
public:
    explicit SaleDetailScreen(AppContext &ctx, QWidget *parent = nullptr) : ReportScreen(ctx, SalesReports::detail(), parent) {}
};

class GoodsSalesRankingScreen : public ReportScreen
{
    Q_OBJECT
public:
    // Same pattern as the others: only the definition factory changes.
    explicit GoodsSalesRankingScreen(AppContext &ctx, QWidget *parent = nullptr)
        : ReportScreen(ctx, SalesReports::goodsRanking(), parent)
    {
    }
};

class CustomerRankingScreen : public ReportScreen
{
    Q_OBJECT
public:
    explicit CustomerRankingScreen(AppContext &ctx, QWidget *parent = nullptr)
        : ReportScreen(ctx, SalesReports::customerRanking(), parent)
    {
    }
};

class SaleMonthlyScreen : public ReportScreen
{
    Q_OBJECT
public:
    explicit SaleMonthlyScreen(AppContext &ctx, QWidget *parent = nullptr) : ReportScreen(ctx, SalesReports::monthly(), parent) {}
};

class SaleSummaryScreen : public ReportScreen
{
    Q_OBJECT
public:
    explicit SaleSummaryScreen(AppContext &ctx, QWidget *parent = nullptr) : ReportScreen(ctx, SalesReports::summary(), parent) {}
};
