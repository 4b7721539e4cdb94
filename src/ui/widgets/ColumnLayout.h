#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class QHeaderView;
class QAbstractItemModel;

// A grid's column arrangement kept by column NAME (never by position), so a layout survives
// changes of the statement: order, widths, columns the user hid, and the sort.
struct ColumnLayout
{
    QStringList order;               // field names in display order
    QHash<QString, int> widths;      // lower-case field name -> width
    QSet<QString> hidden;            // lower-case field names the user hid
    QString sortField;
    bool sortDescending = false;

    bool isEmpty() const { return order.isEmpty() && sortField.isEmpty(); }

    // Field names come from the model's header (FieldNameRole).
    static ColumnLayout capture(const QHeaderView &header, const QAbstractItemModel &model, int fieldNameRole);
    // Applies what matches the model's columns; new columns keep their place after the known ones.
    void apply(QHeaderView &header, const QAbstractItemModel &model, int fieldNameRole) const;

    // The layout file (INI format). Reading a missing or broken file gives an empty layout;
    // write errors are ignored (a lost layout is not worth an error box).
    static ColumnLayout load(const QString &path);
    void save(const QString &path) const;
};
