#pragma once
#include <QString>
#include <QStringList>

// Desktop programs the main window starts for the user: a calculator and a text editor.
namespace ExternalPrograms {
QStringList calculatorCandidates();
QStringList textEditorCandidates();
// The first candidate found on PATH (full path), or empty.
QString findFirst(const QStringList &candidates);
// Starts the first candidate found, detached; false when none is installed or it fails to start.
bool startFirst(const QStringList &candidates);
}
