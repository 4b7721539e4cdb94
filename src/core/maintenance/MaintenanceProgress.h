#pragma once
#include <QString>
#include <functional>

// What backup, restore and compaction say while they work: a tip for the progress window. It is
// also called now and then while an outside tool runs, so the window stays responsive.
using MaintenanceProgress = std::function<void(const QString &tip)>;
