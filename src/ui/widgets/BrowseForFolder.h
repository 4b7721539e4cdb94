#pragma once
#include <QString>

class QWidget;

// The folder chooser (folders only), starting at root when given; the other windows of the
// program are blocked while it is open. On success path ends with '/'.
bool BrowseForFolder(QWidget *owner, const QString &title, const QString &root, QString &path);
