#pragma once
#include "BillProblem.h"
#include "BillLine.h"
#include <QStringList>

// The serial numbers of a bill line, kept in its PNs column as one text joined by "," (no blanks
// added). A serial holds no comma, is at most 50 characters long, appears once per bill, and a
// line carries no more serials than its quantity; the joined text fits the column (255).
namespace SerialNumbers {
constexpr int kMaxSerialLength = 50;
constexpr int kMaxTextLength = 255;

// The pieces of a stored text in order, empty pieces skipped; a blank after a comma stays.
QStringList split(const QString &text);
QString join(const QStringList &serials);

// Why serial may not join a line holding lineSerials with quantity amount, when billSerials are
// the serials of the bill's other lines; empty when it may. The duplicate message names it.
QString entryProblem(const QString &serial, const QStringList &lineSerials, double amount, const QStringList &billSerials);
// "串号“A1”在本单中重复!"
QString duplicateMessage(const QString &serial);

// Appends the problems of the lines' serials ("PNs" with the line's index), line by line.
void checkLines(BillProblems &problems, const QList<BillLine> &lines);

// Every serial of the lines, in order.
QStringList ofLines(const QList<BillLine> &lines);
}
