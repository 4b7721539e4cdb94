#pragma once
#include <QColor>

class DataGrid;
struct DecimalSettings;

// The common look of every grid.
namespace GridStyle {
inline QColor groupPanelColor() { return QColor(107, 133, 220); }
inline QColor groupRowColor() { return QColor(213, 222, 242); }
inline QColor headerColor() { return QColor(227, 238, 253); }
} // namespace GridStyle

// Colours of the group panel, group rows and header; display and footer formats of numeric
// columns by field name with these decimals.
void ApplyGridStyle(DataGrid &grid, const DecimalSettings &decimals);
