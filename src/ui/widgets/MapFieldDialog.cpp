/*
 * Builds the mapping grid, one row per workbook column, each row with a drop-down of the import's
 * fields. Every drop-down writes its choice straight into the dialog's own copy of the mapping, so
 * mapping() always matches what is shown. accept() keeps the dialog open until the mapping passes
 * its checks. runImportWithProgress runs the import work with a progress window that appears only
 * when the work runs long.
 */
#include "MapFieldDialog.h"
#include "ProgressDialog.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// This is the grid column that holds each row's drop-down; fieldCombo reads the drop-down back
// from it.
constexpr int kFieldColumn = 2;
constexpr qint64 kShowProgressAfterMs = 1000;
}

MapFieldDialog::MapFieldDialog(const FieldMapping &mapping, const MapFieldOptions &options, QWidget *parent)
    : QDialog(parent), m_mapping(mapping), m_required(options.requiredFields)
{
    setObjectName(options.objectName);
    setWindowTitle(options.title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    if (!options.hint.isEmpty()) {
        auto *hint = new QLabel(options.hint, this);
        hint->setObjectName(QStringLiteral("Lbl_Hint"));
        hint->setWordWrap(true);
        layout->addWidget(hint);
    }

    m_table = new QTableWidget(m_mapping.columnCount(), 3, this);
    m_table->setObjectName(QStringLiteral("Grid_Map"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("序号"), options.sourceHeading, options.targetHeading});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    // These two lists run in parallel. Entry 0 is the not-imported choice with field number 0,
    // followed by each field's caption and number. The number is stored as the data of each
    // drop-down item.
    QStringList captions{kNotImportedCaption};
    QList<int> numbers{0};
    for (const ImportField &f : m_mapping.fields()) {
        captions << f.caption;
        numbers << f.number;
    }
    for (int column = 0; column < m_mapping.columnCount(); ++column) {
        auto *number = new QTableWidgetItem(QString::number(column + 1));
        number->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(column, 0, number);
        m_table->setItem(column, 1, new QTableWidgetItem(m_mapping.captions().at(column)));
        auto *combo = new QComboBox(m_table);
        combo->setObjectName(QStringLiteral("Cmb_Field%1").arg(column + 1));
        for (qsizetype i = 0; i < captions.size(); ++i)
            combo->addItem(captions.at(i), numbers.at(i));
        // indexOf gives -1 for a field number that is not in the list, and qMax turns that into 0,
        // so such a column starts as not imported.
        combo->setCurrentIndex(qMax(0, int(numbers.indexOf(m_mapping.fieldNumber(column)))));
        // Each lambda captures its own column, so a drop-down only ever updates the mapping of its
        // own row.
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, column, combo] { m_mapping.setFieldNumber(column, combo->currentData().toInt()); });
        m_table->setCellWidget(column, kFieldColumn, combo);
    }
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(kFieldColumn, QHeaderView::Stretch);
    // Room for every column of an ordinary workbook without scrolling (a long list scrolls).
    const int visibleRows = qBound(4, m_mapping.columnCount(), 14);
    m_table->setMinimumSize(480, m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth()
                                     + visibleRows * m_table->verticalHeader()->defaultSectionSize());
    layout->addWidget(m_table, 1);

    // This layout sits between the grid and the buttons, and addExtraWidget fills it.
    m_extra = new QVBoxLayout;
    layout->addLayout(m_extra);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *import = new QPushButton(QStringLiteral("导入"), this);
    import->setObjectName(QStringLiteral("Btn_Import"));
    import->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    buttons->addWidget(import);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(import, &QPushButton::clicked, this, &MapFieldDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A workbook with no columns has no drop-down to focus.
    if (QComboBox *first = fieldCombo(0))
        first->setFocus();
}

QComboBox *MapFieldDialog::fieldCombo(int column) const
{
    return qobject_cast<QComboBox *>(m_table->cellWidget(column, kFieldColumn));
}

void MapFieldDialog::addExtraWidget(QWidget *widget)
{
    m_extra->addWidget(widget);
}

void MapFieldDialog::accept()
{
    // The user is told why and the dialog stays open. Only a mapping that passes both checks
    // reaches QDialog::accept.
    if (!m_mapping.anyMapped()) {
        m_prompter.information(this, QStringLiteral("请至少为一列选择要导入的字段。"));
        return;
    }
    for (const int number : std::as_const(m_required)) {
        // A negative column means no workbook column is mapped to this required field.
        if (m_mapping.columnFor(number) < 0) {
            m_prompter.information(this, QStringLiteral("请为“%1”选择对应的列。").arg(m_mapping.fieldCaption(number)));
            return;
        }
    }
    QDialog::accept();
}

void runImportWithProgress(QWidget *parent, const QString &title, const std::function<void(const ImportProgress &)> &work)
{
    // The maximum of 1000 applies only until the first call back that reports a total of 0 or
    // more.
    ProgressDialog progress(parent, title, QStringLiteral("正在导入数据，请稍候……"), 1000, true);
    const ImportProgress report = progress.callback();
    QElapsedTimer clock;
    clock.start();
    work([&](qint64 done, qint64 total) {
        // The time check happens only when the work calls back, so work that finishes within a
        // second never shows the window.
        if (!progress.isVisible() && clock.elapsed() >= kShowProgressAfterMs)
            progress.show();
        // After the user presses 取消 the answer is false, which tells the work to stop.
        return report(done, total);
    });
}
