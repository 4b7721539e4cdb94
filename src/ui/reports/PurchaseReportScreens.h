/*
 * Declares four ReportScreen subclasses for purchases: by type, detail, supplier ranking and
 * summary. Each only passes its PurchaseReports definition and the context to the base
 * constructor. The base class provides all behaviour, and no subclass adds members.
 */
#pragma once
#include "ReportScreen.h"
#include "reports/PurchaseReports.h"

// Each report is its own class so the main window opens each one at most once.
class PurchaseByTypeScreen : public ReportScreen
{
    Q_OBJECT
public:
    explicit PurchaseByTypeScreen(AppContext &ctx, QWidget *parent = nullptr) : ReportScreen(ctx, PurchaseReports::byType(), parent) {}
};

class PurchaseDetailScreen : public ReportScreen
{
    Q_OBJECT
public:
    explicit PurchaseDetailScreen(AppContext &ctx, QWidget *parent = nullptr) : ReportScreen(ctx, PurchaseReports::detail(), parent) {}
};

class SupplierRankingScreen : public ReportScreen
{
    Q_OBJECT
public:
    explicit SupplierRankingScreen(AppContext &ctx, QWidget *parent = nullptr)
        : ReportScreen(ctx, PurchaseReports::supplierRanking(), parent)
    {
    }
};

class PurchaseSummaryScreen : public ReportScreen
{
    Q_OBJECT
public:
    explicit PurchaseSummaryScreen(AppContext &ctx, QWidget *parent = nullptr) : ReportScreen(ctx, PurchaseReports::summary(), parent) {}
};
