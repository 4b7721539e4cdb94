/*
 * Saves and restores a grid's column arrangement, keyed by lower-cased field names that the
 * model's header reports under a caller-given role. capture reads a header in visual order. apply
 * reorders, hides and sizes the sections of a header by matching those names against the model's
 * current columns. load and save move the same data through an INI file with Columns, Widths and
 * Sort groups. Because matching is by name, a layout captured against one column set can still be
 * applied after columns were added, removed or reordered.
 */
#include "ColumnLayout.h"
#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>

namespace {

// Field name of a logical column under the caller's role; it is empty when the model gives nothing
// for that role, and capture skips such columns.
QString fieldAt(const QAbstractItemModel &model, int logical, int role)
{
    return model.headerData(logical, Qt::Horizontal, role).toString();
}

} // namespace

ColumnLayout ColumnLayout::capture(const QHeaderView &header, const QAbstractItemModel &model, int fieldNameRole)
{
    ColumnLayout layout;
    // Walks visual positions so that order records what the user sees, left to right.
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        const QString field = fieldAt(model, logical, fieldNameRole);
        if (field.isEmpty())
            continue;
        layout.order << field;
        const QString key = field.toLower();
        // A hidden column records no width, so apply leaves that section at whatever size it
        // already has.
        if (header.isSectionHidden(logical))
            layout.hidden.insert(key);
        else
            layout.widths.insert(key, header.sectionSize(logical));
    }
    return layout;
}

void ColumnLayout::apply(QHeaderView &header, const QAbstractItemModel &model, int fieldNameRole) const
{
    const int count = model.columnCount();
    // Lower-cased name to logical index; if two columns share a name, the later index wins.
    QHash<QString, int> logicalOf;
    for (int logical = 0; logical < count; ++logical)
        logicalOf.insert(fieldAt(model, logical, fieldNameRole).toLower(), logical);

    QList<int> desired;
    // Known fields come first, in saved order, skipping names the model no longer has and repeats.
    // For example, order [B, A] on columns A, B, C gives desired [1, 0].
    for (const QString &field : order) {
        const int logical = logicalOf.value(field.toLower(), -1);
        if (logical >= 0 && !desired.contains(logical))
            desired << logical;
    }
    // Columns missing from the saved order follow in their logical order, so the example above
    // ends as [1, 0, 2].
    for (int logical = 0; logical < count; ++logical) {
        if (!desired.contains(logical))
            desired << logical;
    }
    // Fills slots left to right. Each wanted section sits at or after its target, because earlier
    // slots are already settled, so a move only shifts sections to the right of the target.
    for (int target = 0; target < desired.size(); ++target) {
        const int from = header.visualIndex(desired.at(target));
        if (from != target)
            header.moveSection(from, target);
    }
    for (auto it = logicalOf.cbegin(); it != logicalOf.cend(); ++it) {
        // A column named in order but not in hidden is shown again. A column the layout does not
        // know keeps the hidden state the header already had.
        if (hidden.contains(it.key()))
            header.setSectionHidden(it.value(), true);
        else if (order.contains(it.key(), Qt::CaseInsensitive))
            header.setSectionHidden(it.value(), false);
        // Width 0 means no saved width, so the section keeps its current size.
        const int width = widths.value(it.key(), 0);
        if (width > 0)
            header.resizeSection(it.value(), width);
    }
}

ColumnLayout ColumnLayout::load(const QString &path)
{
    ColumnLayout layout;
    // A missing path or file gives the default-constructed layout, with no order and no sort
    // field.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return layout;
    QSettings file(path, QSettings::IniFormat);
    layout.order = file.value(QStringLiteral("Columns/Order")).toStringList();
    for (const QString &field : file.value(QStringLiteral("Columns/Hidden")).toStringList())
        layout.hidden.insert(field.toLower());
    file.beginGroup(QStringLiteral("Widths"));
    // Widths are looked up only for fields in order, under their stored spelling, and are kept
    // under the lower-cased key. Non-positive values are dropped.
    for (const QString &field : layout.order) {
        const int width = file.value(field, 0).toInt();
        if (width > 0)
            layout.widths.insert(field.toLower(), width);
    }
    file.endGroup();
    layout.sortField = file.value(QStringLiteral("Sort/Field")).toString();
    layout.sortDescending = file.value(QStringLiteral("Sort/Descending"), false).toBool();
    return layout;
}

void ColumnLayout::save(const QString &path) const
{
    if (path.isEmpty())
        return;
    // Creates the folder chain first so that QSettings has a place to write the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings file(path, QSettings::IniFormat);
    // Removes every key from a previous layout, so columns no longer present do not linger in the
    // file.
    file.clear();
    file.setValue(QStringLiteral("Columns/Order"), order);
    file.setValue(QStringLiteral("Columns/Hidden"), QStringList(hidden.cbegin(), hidden.cend()));
    file.beginGroup(QStringLiteral("Widths"));
    // Widths are written under each field's spelling in order, which is the key load reads them
    // back with.
    for (const QString &field : order) {
        const int width = widths.value(field.toLower(), 0);
        if (width > 0)
            file.setValue(field, width);
    }
    file.endGroup();
    file.setValue(QStringLiteral("Sort/Field"), sortField);
    file.setValue(QStringLiteral("Sort/Descending"), sortDescending);
    // Writes the file before returning instead of waiting for the QSettings object to be
    // destroyed.
    file.sync();
}
