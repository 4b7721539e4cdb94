/*
 * Applies the shared grid look: one header style sheet for both the table's header and the group
 * view's header, white text on the group panel colour, and the decimals for numeric columns.
 */
#include "GridStyle.h"
#include "DataGrid.h"
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTreeView>

namespace {

QString headerSheet()
{
    const QColor c = GridStyle::headerColor();
    // The header colour's RGB goes into the sheet so headers match GridStyle::headerColor();
    // sections get only right and bottom borders.
    return QStringLiteral("QHeaderView::section { background-color: rgb(%1,%2,%3); border: 0px; "
                          "border-right: 1px solid #b4c0d8; border-bottom: 1px solid #b4c0d8; padding: 2px 4px; }")
        .arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

void ApplyGridStyle(DataGrid &grid, const DecimalSettings &decimals)
{
    grid.view()->horizontalHeader()->setStyleSheet(headerSheet());
    grid.groupView()->header()->setStyleSheet(headerSheet());
    QPalette panel = grid.groupPanel()->palette();
    panel.setColor(QPalette::Window, GridStyle::groupPanelColor());
    panel.setColor(QPalette::WindowText, Qt::white);
    grid.groupPanel()->setPalette(panel);
    grid.setDecimals(decimals);
}
