#pragma once
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <optional>

// A condition the database can test in place of "the text a grid shows for this column contains
// what was typed, ignoring case" (see displayText), so a find in a long list asks the database for
// the next candidate row instead of reading every row before it. The condition holds for every
// row whose shown text matches and may hold for a few more (a number that rounds either way):
// the caller checks the candidate's shown text. PostgreSQL only (windowed lists).
struct ShownTextColumn
{
    QString quotedName;    // the column in the statement's result, quoted
    QMetaType::Type type = QMetaType::UnknownType;
    int decimals = -1;     // the grid's fixed decimals of a number column, -1: as stored
};

struct ShownTextCondition
{
    QString sql;            // "(...)", or "1 = 0" when no column can show the text
    QVariantList params;    // in the order of the placeholders
};

// nullopt when the database cannot stand in for the grid's comparison: a column of a type it does
// not know, or text with letters whose case only the program folds (outside ASCII).
std::optional<ShownTextCondition> shownTextCondition(const QString &text, const QList<ShownTextColumn> &columns);
