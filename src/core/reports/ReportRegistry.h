#pragma once
#include "ReportDefinition.h"
#include <QList>
#include <functional>

// A report screen as the menu offers it: the main window wires its entry and the command line
// runs it by name, both from this one list.
struct ReportEntry
{
    QString menuEntry;                          // objectName of the menu entry
    QString name;                               // the menu caption, the command line's report name
    std::function<ReportDefinition()> define;
};

namespace ReportRegistry {
// Every report screen, in menu order.
const QList<ReportEntry> &entries();
// The report of that name, or nullptr.
const ReportEntry *find(const QString &name);
// The names, for messages listing the valid ones.
QStringList names();
}
