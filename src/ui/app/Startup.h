#pragma once

class QApplication;

// The program entry: one instance per data folder, splash window, paths and database,
// connection, login, then the main window and its message loop. Answers the exit code.
int RunProgram(QApplication &app);
