/*
 * Checks serial numbers one at a time as they are typed, and whole bills when they are saved. Both
 * paths share the shape, count and length rules. A line's serials move between list and stored
 * text through split and join.
 */
#include "SerialNumbers.h"
#include <QSet>

namespace SerialNumbers {

namespace {
const QChar kSeparator = QLatin1Char(',');

// The problem of one serial by itself; empty when it has none.
QString shapeProblem(const QString &serial)
{
    if (serial.isEmpty())
        return QStringLiteral("串号不能为空!");
    if (serial.contains(kSeparator))
        return QStringLiteral("串号“%1”不能包含逗号!").arg(serial);
    if (serial.size() > kMaxSerialLength)
        return QStringLiteral("串号“%1”太长,最多%2个字符!").arg(serial).arg(kMaxSerialLength);
    return {};
}

// More serials than units; a quantity like 2.5 holds two.
bool exceeds(qsizetype count, double amount)
{
    // The 1e-9 margin keeps float noise from refusing a count equal to the quantity. For example,
    // 3 serials pass on a stored 2.9999999999.
    return double(count) > amount + 1e-9;
}

QString countMessage(double amount)
{
    return QStringLiteral("串号的个数不能超过数量(%1)!").arg(amount);
}

QString lengthMessage()
{
    return QStringLiteral("一行的串号合计不能超过%1个字符!").arg(kMaxTextLength);
}
}

QStringList split(const QString &text)
{
    return text.split(kSeparator, Qt::SkipEmptyParts);
}

QString join(const QStringList &serials)
{
    return serials.join(kSeparator);
}

QString duplicateMessage(const QString &serial)
{
    return QStringLiteral("串号“%1”在本单中重复!").arg(serial);
}

QString entryProblem(const QString &serial, const QStringList &lineSerials, double amount, const QStringList &billSerials)
{
    if (const QString problem = shapeProblem(serial); !problem.isEmpty())
        return problem;
    if (lineSerials.contains(serial) || billSerials.contains(serial))
        return duplicateMessage(serial);
    // The count includes the new serial, so a line of quantity 2 that already holds two refuses a
    // third.
    if (exceeds(lineSerials.size() + 1, amount))
        return countMessage(amount);
    // The length is measured on the joined text, commas included, exactly as it would be stored.
    if (join(lineSerials + QStringList{serial}).size() > kMaxTextLength)
        return lengthMessage();
    return {};
}

void checkLines(BillProblems &problems, const QList<BillLine> &lines)
{
    // seen spans the whole bill, so a serial repeated on a later line is reported on that later
    // line.
    QSet<QString> seen;
    for (int i = 0; i < lines.size(); ++i) {
        const BillLine &line = lines.at(i);
        const QString prefix = QStringLiteral("第%1行的").arg(i + 1);
        auto add = [&](const QString &message) { problems.append({QStringLiteral("PNs"), prefix + message, i}); };
        for (const QString &serial : line.serials) {
            if (const QString problem = shapeProblem(serial); !problem.isEmpty()) {
                add(problem);
                // Returning stops the whole bill at its first shape or duplicate problem, so later
                // lines go unchecked.
                return;
            }
            if (seen.contains(serial)) {
                add(duplicateMessage(serial));
                return;
            }
            seen.insert(serial);
        }
        // Each line reports at most one of the count and length problems, with the count problem
        // taking precedence.
        if (exceeds(line.serials.size(), line.amount))
            add(countMessage(line.amount));
        else if (join(line.serials).size() > kMaxTextLength)
            add(lengthMessage());
    }
}

QStringList ofLines(const QList<BillLine> &lines)
{
    QStringList serials;
    for (const BillLine &line : lines)
        serials += line.serials;
    return serials;
}

}
