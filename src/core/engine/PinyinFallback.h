#pragma once
#include <QString>

// Stand-in for the shared pinyin helper until it is on the main line; used only by the start-up
// task list when data/TextHelpers.h is absent. Delete together with PinyinFallback.cpp.
QString EnginePinyinInitials(const QString &text);
