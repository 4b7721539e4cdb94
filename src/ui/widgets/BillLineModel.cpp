/*
 * Holds a bill's lines as BillLine values and shows them through a list of columns, each naming a
 * field. rawValue reads a field from a line in this order: fixed getters, per-model derived
 * callbacks, a stock total cached per goods id, then the line's extra map. data formats that value
 * for each role. setData parses through setValue into a copy of the line, so a refused value
 * leaves the line untouched. Each edit, insert and remove emits linesEdited, which the grid uses
 * to refresh its footer and column widths.
 */
#include "BillLineModel.h"
#include "GuardedSlot.h"
#include "data/TextHelpers.h"
#include "documents/SerialNumbers.h"

BillLineModel::BillLineModel(QList<BillColumn> columns, const DecimalSettings &decimals, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_decimals(decimals)
{
}

bool BillLineModel::isGoodsField(const QString &field)
{
    // Static; these four fields identify the goods, and the view treats their cells as goods
    // cells.
    return field == QLatin1String("GoodsName") || field == QLatin1String("GoodCode") || field == QLatin1String("Spec")
           || field == QLatin1String("Model");
}

void BillLineModel::setLines(QList<BillLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    // The cache is cleared so stock totals are fetched again for the new lines.
    m_stockCache.clear();
    endResetModel();
}

void BillLineModel::setLine(int row, const BillLine &line)
{
    // A row out of range is ignored.
    if (row < 0 || row >= m_lines.size())
        return;
    m_lines[row] = line;
    changed(row);
}

int BillLineModel::appendLine(const BillLine &line)
{
    // Returns the new row's index, which startLine then makes current.
    const int row = int(m_lines.size());
    beginInsertRows({}, row, row);
    m_lines.append(line);
    endInsertRows();
    emit linesEdited();
    return row;
}

void BillLineModel::removeLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    // Row numbers below the removed line change.
    if (row < m_lines.size())
        emit dataChanged(index(row, 0), index(int(m_lines.size()) - 1, columnCount() - 1));
    emit linesEdited();
}

int BillLineModel::mergeLine(const BillLine &line)
{
    // The first line with the same goods and storage gets the new amount added, so 3 plus 2 gives
    // 5. The other fields of the merged line are dropped. With no match the line is appended.
    // Either way the row is returned.
    for (int row = 0; row < m_lines.size(); ++row) {
        BillLine &existing = m_lines[row];
        if (existing.goodsId == line.goodsId && existing.storageId == line.storageId) {
            existing.amount += line.amount;
            changed(row);
            return row;
        }
    }
    return appendLine(line);
}

void BillLineModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Flags depend on m_readOnly, so every cell is refreshed; nothing is emitted for an empty
    // model.
    if (!m_lines.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int BillLineModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Matching ignores case and returns the first match, or -1 when the field is absent.
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

double BillLineModel::sum(const QString &field) const
{
    double total = 0;
    // A value that does not convert to a number adds 0, and an empty model sums to 0.
    for (const BillLine &line : m_lines)
        total += rawValue(line, field).toDouble();
    return total;
}

int BillLineModel::decimalsOf(const QString &field) const
{
    // The lower-cased field selects its format; -1 marks a field with no number format.
    const FieldFormat format = GridFieldFormat(field.toLower());
    return format == FieldFormat::None ? -1 : decimalsFor(format, m_decimals);
}

NumberRule BillLineModel::ruleOf(const QString &field) const
{
    switch (GridFieldFormat(field.toLower())) {
    case FieldFormat::Money:
        return NumberRule::money(m_decimals.money);
    case FieldFormat::Price:
        return NumberRule::price(m_decimals.price);
    case FieldFormat::Amount:
        // Amount must be positive; other quantity fields may be zero but not negative. Percent and
        // unformatted fields get a default rule.
        return NumberRule::quantity(m_decimals.amount, field == QLatin1String("Amount") ? NumberRule::Positive : NumberRule::NotNegative);
    case FieldFormat::Percent:
    case FieldFormat::None:
        break;
    }
    return {};
}

std::optional<double> BillLineModel::readNumber(const QString &field, const QVariant &value) const
{
    const NumberRule rule = ruleOf(field);
    // A double or int is checked against the rule as it is. Text is parsed by readNumberEntry,
    // whose value is empty when the entry is refused.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
        return numberProblem(value.toDouble(), rule).isEmpty() ? std::optional<double>(value.toDouble()) : std::nullopt;
    return readNumberEntry(value.toString(), rule).value;
}

int BillLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int BillLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant BillLineModel::rawValue(const BillLine &line, const QString &field) const
{
    // The static table is built once and shared by every model.
    static const QHash<QString, std::function<QVariant(const BillLine &)>> getters = {
        {QStringLiteral("GoodsName"), [](const BillLine &l) { return QVariant(l.goodsName); }},
        {QStringLiteral("GoodCode"), [](const BillLine &l) { return QVariant(l.goodCode); }},
        {QStringLiteral("Spec"), [](const BillLine &l) { return QVariant(l.spec); }},
        {QStringLiteral("Model"), [](const BillLine &l) { return QVariant(l.model); }},
        {QStringLiteral("GoodsUnitName"), [](const BillLine &l) { return QVariant(l.unitName); }},
        {QStringLiteral("Color"), [](const BillLine &l) { return QVariant(l.color); }},
        {QStringLiteral("ProducingArea"), [](const BillLine &l) { return QVariant(l.producingArea); }},
        {QStringLiteral("BarCode"), [](const BillLine &l) { return QVariant(l.barCode); }},
        {QStringLiteral("StorageID"), [](const BillLine &l) { return QVariant(l.storageId); }},
        {QStringLiteral("Amount"), [](const BillLine &l) { return QVariant(l.amount); }},
        {QStringLiteral("UnitPrice"), [](const BillLine &l) { return QVariant(l.unitPrice); }},
        {QStringLiteral("TotalPrice"), [](const BillLine &l) { return QVariant(l.totalPrice()); }},
        {QStringLiteral("ProduceDate"), [](const BillLine &l) { return QVariant(l.produceDate); }},
        {QStringLiteral("PeriodOfValidity"), [](const BillLine &l) { return QVariant(l.periodOfValidity); }},
        {QStringLiteral("BatchNo"), [](const BillLine &l) { return QVariant(l.batchNo); }},
        {QStringLiteral("Remark"), [](const BillLine &l) { return QVariant(l.remark); }},
        {QStringLiteral("PNs"), [](const BillLine &l) { return QVariant(SerialNumbers::join(l.serials)); }},
    };
    const auto getter = getters.constFind(field);
    if (getter != getters.constEnd())
        return (*getter)(line);
    // Derived fields are per-model callbacks, looked up after the fixed getters.
    const auto derived = m_derived.constFind(field);
    if (derived != m_derived.constEnd())
        return (*derived)(line);
    // The stock total is fetched once per goods id. A thrown error is reported through readFailed
    // and an empty value is cached, so it is not asked again until setLines.
    if (field == QLatin1String("StockAmount")) {
        if (line.goodsId == 0 || !m_stockTotal)
            return {};
        auto cached = m_stockCache.constFind(line.goodsId);
        if (cached == m_stockCache.constEnd()) {
            QVariant total;
            try {
                total = m_stockTotal(line.goodsId);
            } catch (...) {
                emit readFailed(ExceptionMessage(std::current_exception()));
            }
            cached = m_stockCache.insert(line.goodsId, total);
        }
        return *cached;
    }
    // Any other field is read from the line's extra map and is invalid when absent.
    return line.extra.value(field);
}

QVariant BillLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const BillLine &line = m_lines.at(index.row());
    const QString field = fieldOf(index.column());
    // The row number is computed from the row, 1-based and right-aligned, so removeLine's
    // dataChanged renumbers the lines below.
    if (field == QLatin1String("RecID")) {
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return role == Qt::DisplayRole || role == RawValueRole ? QVariant(index.row() + 1) : QVariant();
    }
    const QVariant value = rawValue(line, field);
    switch (role) {
    case RawValueRole:
    case Qt::EditRole:
        // For number fields the edit role gives plain text at the field's decimals; the delegate
        // compares the editor's text with it to spot an unchanged cell.
        if (role == Qt::EditRole && decimalsOf(field) >= 0)
            return plainText(value, decimalsOf(field));
        return value;
    case Qt::DisplayRole: {
        if (field == QLatin1String("StorageID"))
            return m_storageNames.value(line.storageId);
        if (field == QLatin1String("TotalPrice") && value.toDouble() == 0)
            return QString();
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().isValid() ? value.toDate().toString(kDateFormat) : QString();
        const int decimals = decimalsOf(field);
        if (decimals >= 0 && value.isValid())
            return formatNumber(value.toDouble(), decimals);
        return value;
    }
    case Qt::TextAlignmentRole:
        return decimalsOf(field) >= 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant BillLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    if (role == Qt::UserRole)
        return m_columns.at(section).field;
    return {};
}

Qt::ItemFlags BillLineModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A cell is editable only while the model is writable and its column is marked editable.
    if (index.isValid() && !m_readOnly && m_columns.at(index.column()).editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool BillLineModel::setValue(BillLine &line, const QString &field, const QVariant &value)
{
    if (field == QLatin1String("Amount") || field == QLatin1String("UnitPrice")) {
        // A refused number returns false, and setData then leaves the line as it was.
        const std::optional<double> number = readNumber(field, value);
        if (!number)
            return false;
        (field == QLatin1String("Amount") ? line.amount : line.unitPrice) = *number;
        return true;
    }
    if (field == QLatin1String("StorageID")) {
        line.storageId = value.toInt();
        return true;
    }
    if (field == QLatin1String("PNs")) {
        line.serials = SerialNumbers::split(value.toString());
        return true;
    }
    if (field == QLatin1String("ProduceDate") || field == QLatin1String("PeriodOfValidity")) {
        // A QDate is taken as it is; text is parsed.
        const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : parseDate(value.toString());
        if (field == QLatin1String("PeriodOfValidity")) {
            line.periodOfValidity = date;
        } else {
            line.produceDate = date;
            // A new produce date recalculates the expiry from the goods' shelf life when the
            // callback is set and the line has goods.
            if (m_shelfLife && line.goodsId != 0)
                line.periodOfValidity = expiryFrom(date, m_shelfLife(line.goodsId), line.periodOfValidity);
        }
        return true;
    }
    QString *texts[] = {&line.goodsName, &line.goodCode, &line.spec, &line.model, &line.producingArea, &line.barCode,
                        &line.remark, &line.batchNo};
    const char *names[] = {"GoodsName", "GoodCode", "Spec", "Model", "ProducingArea", "BarCode", "Remark", "BatchNo"};
    for (int i = 0; i < 8; ++i) {
        if (field == QLatin1String(names[i])) {
            *texts[i] = value.toString().left(field == QLatin1String("Remark") ? 250 : 120);
            return true;
        }
    }
    if (decimalsOf(field) >= 0) {
        // A kind's own number columns (a delivery price, a counted quantity …): empty, or a number
        // not below 0.
        if (value.toString().trimmed().isEmpty()) {
            // An empty entry removes the value, so the cell reads as invalid and shows blank.
            line.extra.remove(field);
            return true;
        }
        const std::optional<double> number = readNumber(field, value);
        if (!number)
            return false;
        line.extra.insert(field, *number);
        return true;
    }
    // Any other field is stored in the extra map exactly as given.
    line.extra.insert(field, value);
    return true;
}

bool BillLineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || m_readOnly || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Works on a copy, so a refused value changes nothing.
    BillLine line = m_lines.at(index.row());
    if (!setValue(line, fieldOf(index.column()), value))
        return false;
    m_lines[index.row()] = line;
    changed(index.row());
    return true;
}

void BillLineModel::changed(int row)
{
    // The whole row is refreshed, because derived values such as TotalPrice depend on other
    // fields.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit linesEdited();
}
