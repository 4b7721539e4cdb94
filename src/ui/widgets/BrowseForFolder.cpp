/*
 * Shows the folder-only directory dialog and, unless the user cancels, writes the choice to path
 * with forward slashes and a trailing '/'. Cancelling returns false and leaves path untouched.
 */
#include "BrowseForFolder.h"
#include <QDir>
#include <QFileDialog>

bool BrowseForFolder(QWidget *owner, const QString &title, const QString &root, QString &path)
{
    QString chosen = QFileDialog::getExistingDirectory(owner, title, root, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return false;
    chosen = QDir::fromNativeSeparators(chosen);
    if (!chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    path = chosen;
    return true;
}
