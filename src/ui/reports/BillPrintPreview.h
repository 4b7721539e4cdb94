#pragma once
#include "reports/BillPrint.h"
#include "widgets/Prompter.h"

class AppContext;
class QAction;
class QMenu;
class QToolBar;
class QWidget;
class ReportPreviewWindow;

// Shows a bill in the preview window through its layout (reportId; 0: the default of its kind,
// else the built-in one). Failures are shown; returns nothing then.
ReportPreviewWindow *PreviewBill(QWidget *parent, AppContext &ctx, BillPrintKind kind, int billId, int reportId,
                                 const Prompter &prompter);

// Fills menu with "默认报表" and the stored layouts of the bill's kind; choosing one previews the
// bill with it. billId() is read when the menu opens and when an entry is chosen (0: nothing).
void FillBillLayoutMenu(QMenu *menu, QWidget *parent, AppContext &ctx, BillPrintKind kind,
                        const std::function<int()> &billId, const Prompter &prompter);

// Makes print (already on bar) the 打印 of a register: a click previews the selected bill with
// the default layout of menus' first kind; its drop-down lists the layouts of each kind (one
// kind: directly; several: a sub-menu per caption).
QAction *AddBillPrintAction(QToolBar *bar, QAction *print, QWidget *parent, AppContext &ctx,
                            const QList<std::pair<QString, BillPrintKind>> &menus, const std::function<int()> &billId,
                            const Prompter &prompter);

// 报表设计 of a bill kind: the layout screen of pair with the kind's built-in layout and print fields.
void DesignBillLayouts(QWidget *parent, AppContext &ctx, BillPrintKind kind, ReportPair pair, const Prompter &prompter);
