#pragma once
#include "reports/BillPrint.h"
#include "widgets/Prompter.h"
#include <QDialog>
#include <functional>

class AppContext;
class QAction;
class QMenu;
class QToolBar;
class QWidget;

// Opens the layout screen of a bill pair (family 1 stock-in, 2 stock-out and delivery notes)
// with the family's built-in layout and its print fields.
void OpenBillDesigner(QWidget *parent, AppContext &ctx, ReportPair pair, const Prompter &prompter);

// Makes design (already on bar) the 报表设计(&R) of a bill register: a click opens the pair
// (typeId, defaultTwoTypeId); its drop-down lists the pairs (typeId, 1 … 6) by name and
// 报表设计帮助.
QAction *AddBillDesignAction(QToolBar *bar, QAction *design, QWidget *parent, AppContext &ctx, int typeId,
                             int defaultTwoTypeId, const Prompter &prompter);

// The register pop-up's print entries: a separator, then one sub-menu of layouts per (caption,
// kind), rebuilt each time it opens. Returns the sub-menus.
QList<QMenu *> AddBillPrintSubmenus(QMenu *popup, QWidget *parent, AppContext &ctx,
                                    const QList<std::pair<QString, BillPrintKind>> &menus, const std::function<int()> &billId,
                                    const Prompter &prompter);

// 报表设计帮助: how bill layouts are designed (bands, fields, the default layout, PrintRowCount).
class ReportDesignHelp : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesignHelp(QWidget *parent = nullptr);
    static QString helpText();
};
