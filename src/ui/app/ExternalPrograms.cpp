/*
 * Finds and starts desktop helper programs by trying fixed lists of executable names in order.
 * findFirst searches PATH through QStandardPaths and returns the first hit's full path. startFirst
 * launches that path detached, with no arguments, so it runs on its own.
 */
#include "ExternalPrograms.h"
#include <QProcess>
#include <QStandardPaths>

QStringList ExternalPrograms::calculatorCandidates()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("qalculate-gtk"), QStringLiteral("qalculate-qt"), QStringLiteral("mate-calc"),
            QStringLiteral("xcalc")};
}

QStringList ExternalPrograms::textEditorCandidates()
{
    return {QStringLiteral("gedit"), QStringLiteral("gnome-text-editor"), QStringLiteral("kate"),
            QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("xed"), QStringLiteral("pluma"),
            QStringLiteral("featherpad"), QStringLiteral("leafpad")};
}

QString ExternalPrograms::findFirst(const QStringList &candidates)
{
    // List order is the preference: when both gnome-calculator and xcalc are installed,
    // gnome-calculator is returned.
    for (const QString &name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool ExternalPrograms::startFirst(const QStringList &candidates)
{
    const QString program = findFirst(candidates);
    return !program.isEmpty() && QProcess::startDetached(program, {});
}
