#pragma once
#include "maintenance/MaintenanceProgress.h"
#include <functional>

class QWidget;

// Runs backup, restore or compaction under the shared progress window (a busy bar: the core only
// knows its steps); the core's tips show in it and keep the program painting. Exceptions of the
// work pass through once the window is gone.
void RunWithProgress(QWidget *parent, const QString &title, const std::function<void(const MaintenanceProgress &)> &work);
