#pragma once
#include <QString>

// The product's name and version as the windows show them.
namespace Product {
// The application title: main window caption, message box captions, tray hint.
QString title();
// The maker's web page and mail address shown in the about window and the tray menu.
QString webPage();
QString mailAddress();
}

// The program's four-part version "a.b.c.d" (the build's project version).
QString GetProgramVersion();
// The version with its last dotted part removed and then its last remaining dot removed:
// "1.11.0.0" gives "1.110". Shown after "V" in the splash window.
QString VersionLabelOf(const QString &fileVersion);
QString GetVersionLabel();
// The about window's form: "a.b" immediately followed by "c" ("1.0.3.0" gives "1.03").
QString AboutVersionOf(const QString &fileVersion);
