/*
 * Holds the main window's menu, tool bar and side bar as static tables, each built once on first
 * call, and works out which right gates each entry. The menu list is flat. A Menu entry opens a
 * top-level menu, Submenu and EndSubmenu bracket a nested one, and each Item or Separator lands in
 * whichever menu is open. Tool bar buttons and side bar items refer to menu entries by object name
 * and own no actions. rightFor reads a table that merges the explicit gates with the rights a
 * gated submenu passes down to its items.
 */
#include "MainMenuTable.h"
#include "access/Rights.h"
#include <QHash>

namespace MainMenuTable {

const QList<Entry> &menu()
{
    using K = Kind;
    // Order is meaning here. Each Item or Separator belongs to the nearest Menu or Submenu above
    // it, and an EndSubmenu or the next Menu returns to the top level. Names are lookup keys, so
    // they must stay unique and spelled exactly as callers use them, M_SotckMove included. Hidden
    // entries still become actions and can be attached to; only their visibility is off.
    static const QList<Entry> entries = {
        {K::Menu, "Menu_System", "系统(&Y)"},
        {K::Item, "N_Login", "登录(&L)", "F9"},
        {K::Item, "M_EditPass", "修改口令(&E)"},
        {K::Item, "N_Logout", "注销(&O)", "F10"},
        {K::Separator},
        {K::Item, "M_LeftBarMove", "工作栏切换(左/右)"},
        {K::Item, "M_LeftBar", "工作栏(&H)", nullptr, Checkable},
        {K::Separator},
        {K::Item, "M_DBConfig", "数据库连接配置(&C)", nullptr, Hidden},
        {K::Separator},
        {K::Item, "M_Exit", "退出系统(&X)"},

        {K::Menu, "Menu_Depot", "仓库管理(&D)"},
        {K::Item, "N_StockInit", "库存初始化"},
        {K::Separator},
        {K::Item, "N_Stock", "入库登记", "F5"},
        {K::Item, "N_Shipment", "出库登记", "F6"},
        {K::Separator},
        {K::Item, "N_StockCheck", "库存盘点"},
        {K::Item, "M_SotckMove", "仓库调拨"},
        {K::Separator},
        {K::Item, "N_StockQuery", "库存汇总"},
        {K::Item, "N_PnsSearch", "串号查询"},
        {K::Item, "N_BatchStock", "批次库存"},
        {K::Item, "N_StockForeWarn", "库存预警"},
        {K::Item, "N_ProduceFormula", "生产配方管理"},

        {K::Menu, "Menu_Account", "账款管理(&A)"},
        {K::Item, "N_AccountReceivable", "应收管理"},
        {K::Item, "N_AccountPayable", "应付管理"},
        {K::Separator},
        {K::Item, "M_ReceivableAgeing", "应收账龄分析"},
        {K::Item, "M_PayableAgeing", "应付账龄分析"},

        {K::Menu, "Menu_Report", "统计报表(&R)"},
        {K::Submenu, "N_RptStock", "采购报表"},
        {K::Item, "N25", "采购汇总表"},
        {K::Item, "N41", "采购分类汇总表"},
        {K::Item, "N23", "采购明细表"},
        {K::Item, "M_SaleTop", "供应商排行榜"},
        {K::EndSubmenu},
        {K::Submenu, "N_RptSale", "销售报表"},
        {K::Item, "M_DayReport", "销售日报"},
        {K::Item, "N_MonthReport", "销售月报"},
        {K::Item, "N_SaleCol", "销售汇总表"},
        {K::Item, "N_SaleDetail", "销售明细表"},
        {K::Item, "N_GoodsSaleTop", "商品销售排行榜"},
        {K::Item, "N6", "客户排行榜"},
        {K::EndSubmenu},
        {K::Submenu, "N_Produce", "生产报表"},
        {K::Item, "N26", "生产汇总表"},
        {K::Item, "N29", "生产明细表"},
        {K::EndSubmenu},
        {K::Submenu, "N_ClaimingReport", "领用报表"},
        {K::Item, "N22", "领用日报表"},
        {K::Item, "N30", "领用月报表"},
        {K::Item, "N33", "领用汇总表"},
        {K::Item, "N34", "领用明细表"},
        {K::Item, "N21", "部门领用汇总表"},
        {K::Item, "N36", "商品领用排行榜"},
        {K::Item, "N_DeptUserProductCol", "部门领用商品汇总表"},
        {K::Item, "N37", "领用排行榜(按部门)"},
        {K::EndSubmenu},
        {K::Submenu, "N_RptMove", "调拨报表"},
        {K::Item, "N45", "调入汇总表"},
        {K::Item, "N46", "调出汇总表"},
        {K::Item, "N44", "调入明细表"},
        {K::Item, "N47", "调出明细表"},
        {K::EndSubmenu},
        {K::Submenu, "N_ColligateReport", "综合报表"},
        {K::Item, "N_TermStockChangeCol", "出入库汇总表"},
        {K::Item, "N_StockChangeDetail", "出入库明细表"},
        {K::Item, "N_TermStockChangeDetail", "出入库明细表", nullptr, Hidden},
        {K::Item, "N42", "入库明细表"},
        {K::Item, "N43", "出库明细表"},
        {K::Item, "N40", "客户出入库明细"},
        {K::EndSubmenu},
        {K::Separator},
        {K::Item, "M_SaleAnalyse", "财务分析"},

        {K::Menu, "Menu_Base", "基本资料(&B)"},
        {K::Item, "N_Company", "公司信息"},
        {K::Item, "N_Dept", "部门管理"},
        {K::Item, "N_User", "员工管理"},
        {K::Separator},
        {K::Item, "N_Role", "角色管理"},
        {K::Separator},
        {K::Item, "N_Provider", "供应商资料"},
        {K::Item, "N_Customer", "客户资料"},
        {K::Item, "N_RelationComp", "往来单位资料"},
        {K::Separator},
        {K::Item, "N_GoodsUnit", "商品单位维护"},
        {K::Item, "N_Storage", "库房管理"},
        {K::Item, "N_GoodsSection", "库位管理"},
        {K::Item, "N_GoodsSectionQuery", "库位查询"},
        {K::Item, "N_Goods", "商品管理"},
        {K::Item, "N_GoodsColor", "商品颜色维护"},

        {K::Menu, "Menu_Function", "系统功能(&G)"},
        {K::Item, "M_DBBackup", "数据库备份(&B)"},
        {K::Item, "M_DBRestore", "数据库恢复(&R)"},
        {K::Item, "N4", "数据库压缩(&Z)"},
        {K::Separator},
        {K::Item, "N_DataInit", "数据初始化"},
        {K::Item, "N_DataCheck", "数据检查"},
        {K::Separator},
        {K::Item, "M_Calc", "计算器"},
        {K::Item, "M_NotePad", "记事本"},
        {K::Separator},
        {K::Item, "M_Option", "选项(&O)"},
        {K::Item, "N_Skin", "使用皮肤", nullptr, Checkable | Checked},
        {K::Item, "N_ExecSQL", "执行SQL", nullptr, Hidden},

        {K::Menu, "Menu_Window", "窗口(&W)"},
        {K::Item, "N5", "层叠"},
        {K::Item, "N19", "水平"},
        {K::Item, "N20", "垂直"},

        {K::Menu, "Menu_Help", "帮助(&H)"},
        {K::Item, "M_Help2", "帮助", "F1", Hidden},
        {K::Separator},
        {K::Item, "N16", "在线升级"},
        {K::Separator},
        {K::Item, "M_TechSurport", "技术支持(&S)", nullptr, Hidden},
        {K::Item, "M_About", "关于(&A)"},
    };
    // A function-local static, so the returned reference stays valid for the rest of the program.
    return entries;
}

const QList<ToolButton> &toolBar()
{
    // A row of nullptrs and 0 is a separator; the builder checks only name. The hint becomes the
    // tooltip and may differ from the caption, as with 采购进货 on 入库登记.
    static const QList<ToolButton> buttons = {
        {"TB_Stock", "入库登记", "采购进货", "N_Stock", "入", 0x3a9a3a},
        {"TB_Sale", "出库登记", "商品销售", "N_Shipment", "出", 0xe07020},
        {"TB_StockCol", "库存汇总", "库存查询", "N_StockQuery", "存", 0x3d95ff},
        {nullptr, nullptr, nullptr, nullptr, nullptr, 0},
        {"TB_Provider", "供应商资料", "供应商资料", "N_Provider", "供", 0x6b85dc},
        {"TB_Customer", "客户资料", "客户信息", "N_Customer", "客", 0x8a5cc8},
        {"TB_Goods", "商品管理", "商品管理", "N_Goods", "商", 0x2aa198},
        {nullptr, nullptr, nullptr, nullptr, nullptr, 0},
        {"ToolButton1", "在线升级", "", "N16", "升", 0x1e90b0},
        {nullptr, nullptr, nullptr, nullptr, nullptr, 0},
        {"TB_Exit", "退出系统", "退出系统", "M_Exit", "退", 0xc83c3c},
    };
    // Built once on first call; each call returns the same list.
    return buttons;
}

const QList<SideGroup> &sideBar()
{
    // Side bar items repeat a subset of the menu entries. Captions may differ from the menu's
    // (部门信息 against 部门管理), but the entry name ties each item to the same action.
    static const QList<SideGroup> groups = {
        {"GroupDepot", "仓库管理",
         {{"库存初始化", "N_StockInit"}, {"入库登记", "N_Stock"}, {"出库登记", "N_Shipment"}, {"库存盘点", "N_StockCheck"},
          {"仓库调拨", "M_SotckMove"}, {"库存汇总", "N_StockQuery"}, {"库存预警", "N_StockForeWarn"}}},
        {"GroupAccount", "账款管理", {{"应收管理", "N_AccountReceivable"}, {"应付管理", "N_AccountPayable"}}},
        {"GroupReport", "统计报表",
         {{"采购汇总表", "N25"}, {"采购明细表", "N23"}, {"供应商排行榜", "M_SaleTop"}, {"销售日报", "M_DayReport"},
          {"销售月报", "N_MonthReport"}, {"销售汇总表", "N_SaleCol"}, {"销售明细表", "N_SaleDetail"},
          {"商品销售排行榜", "N_GoodsSaleTop"}}},
        {"GroupBase", "基本资料",
         {{"公司信息", "N_Company"}, {"部门信息", "N_Dept"}, {"员工信息", "N_User"}, {"供应商资料", "N_Provider"},
          {"客户资料", "N_Customer"}, {"往来单位资料", "N_RelationComp"}, {"商品单位维护", "N_GoodsUnit"},
          {"库房管理", "N_Storage"}, {"商品管理", "N_Goods"}}},
    };
    return groups;
}

// Explicit gates keyed by entry or submenu object name, giving a RightId value.
static const QHash<QString, int> &gates()
{
    using namespace RightId;
    // Several entries share one right: the two account screens and both ageing analyses all use
    // FinancialAnalysis, the same right as 财务分析. Names absent from here and from any gated
    // submenu, such as N_Login or M_Exit, end up with 0.
    static const QHash<QString, int> table = {
        {QStringLiteral("N_Stock"), StockIn},
        {QStringLiteral("N_Shipment"), StockOut},
        {QStringLiteral("N_PnsSearch"), StockOut},
        {QStringLiteral("N_BatchStock"), StockOut},
        {QStringLiteral("N_StockCheck"), StockCheck},
        {QStringLiteral("M_SotckMove"), Transfer},
        {QStringLiteral("N_StockQuery"), StockQuery},
        {QStringLiteral("N_StockForeWarn"), StockWarning},
        {QStringLiteral("N_RptStock"), PurchaseReports},
        {QStringLiteral("N_RptSale"), SalesReports},
        {QStringLiteral("N_Produce"), ProductionReports},
        {QStringLiteral("M_SaleAnalyse"), FinancialAnalysis},
        {QStringLiteral("N_AccountReceivable"), FinancialAnalysis},
        {QStringLiteral("N_AccountPayable"), FinancialAnalysis},
        {QStringLiteral("M_ReceivableAgeing"), FinancialAnalysis},
        {QStringLiteral("M_PayableAgeing"), FinancialAnalysis},
        {QStringLiteral("N_Company"), Company},
        {QStringLiteral("N_Dept"), Departments},
        {QStringLiteral("N_User"), Users},
        {QStringLiteral("N_Role"), Roles},
        {QStringLiteral("N_Provider"), Suppliers},
        {QStringLiteral("N_Customer"), Customers},
        {QStringLiteral("N_RelationComp"), RelatedCompanies},
        {QStringLiteral("N_GoodsUnit"), Units},
        {QStringLiteral("N_Storage"), Storages},
        // Bins belong to storages: the storage right opens them.
        {QStringLiteral("N_GoodsSection"), Storages},
        {QStringLiteral("N_GoodsSectionQuery"), Storages},
        {QStringLiteral("N_Goods"), Goods},
        {QStringLiteral("M_DBBackup"), Backup},
        {QStringLiteral("M_DBRestore"), Restore},
        {QStringLiteral("N_ClaimingReport"), RequisitionReports},
        {QStringLiteral("N_ColligateReport"), MovementReports},
        {QStringLiteral("N_ProduceFormula"), ProductionFormulas},
        {QStringLiteral("N_RptMove"), TransferReports},
        {QStringLiteral("N_StockInit"), OpeningStock},
    };
    return table;
}

// Entries inside a gated submenu carry the submenu's right.
static const QHash<QString, int> &effectiveRights()
{
    // The lambda runs once, when the static is first initialised, and starts from a copy of
    // gates().
    static const QHash<QString, int> rights = [] {
        QHash<QString, int> result = gates();
        // Holds the right of the submenu currently open, or 0 when none is open or the open one is
        // not gated.
        int submenuRight = 0;
        // For example, at Submenu N_RptStock submenuRight becomes PurchaseReports, so N25, N41,
        // N23 and M_SaleTop are inserted with that right. EndSubmenu then drops it to 0.
        // N_ColligateReport passes MovementReports to its six items, the hidden
        // N_TermStockChangeDetail included.
        for (const Entry &e : menu()) {
            // A submenu missing from gates() gets value 0, so its items stay ungated. Separators
            // match no branch and leave submenuRight as it is.
            if (e.kind == Kind::Submenu)
                submenuRight = gates().value(QString::fromLatin1(e.name));
            else if (e.kind == Kind::EndSubmenu || e.kind == Kind::Menu)
                submenuRight = 0;
            else if (e.kind == Kind::Item && submenuRight != 0)
                result.insert(QString::fromLatin1(e.name), submenuRight);
        }
        return result;
    }();
    return rights;
}

// A single hash lookup into the merged table.
int rightFor(const QString &entry)
{
    // value() returns 0 for a name in neither table, including unknown or misspelt names.
    return effectiveRights().value(entry);
}

QStringList gatedEntries()
{
    // keys() follows hash order, not menu order, so the list has no meaningful order.
    return effectiveRights().keys();
}

}
