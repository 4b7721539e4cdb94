/*
 * A dialog for composing a goods condition one row at a time. The editors at the top (field,
 * operator, value, 与/或) describe a single row, and m_rows holds the listed rows. The add, replace
 * and delete buttons change m_rows and then call showRows, which redraws the read-only table from
 * that list. editedRow passes all validation to GoodsFilter::makeRow and turns a refused row into
 * a message. BuildGoodsFilter runs the dialog modally and, on 查询, hands the rows to
 * GoodsFilter::build in the order they were listed.
 */
#include "GoodsFilterDialog.h"
#include "data/Database.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The button has no parent at first; it is reparented to the dialog once its layout is nested
// under the dialog's main layout.
QPushButton *addButton(QBoxLayout *layout, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}
}

GoodsFilterDialog::GoodsFilterDialog(const QStringList &fieldCaptions, QWidget *parent, Prompter prompter)
    : QDialog(parent)
    , m_prompter(std::move(prompter))
    , m_captions(fieldCaptions)
{
    setObjectName(QStringLiteral("TFm_GoodsFilter"));
    setWindowTitle(QStringLiteral("查询"));

    m_field = new QComboBox;
    m_field->setObjectName(QStringLiteral("CB_Field"));
    m_field->addItems(m_captions);
    // Index -1 leaves no field selected, and editedRow passes that -1 on to makeRow until the user
    // picks a field.
    m_field->setCurrentIndex(-1);
    m_operator = new QComboBox;
    m_operator->setObjectName(QStringLiteral("CB_Operator"));
    m_operator->addItems(GoodsFilter::operatorTexts());
    m_operator->setCurrentIndex(-1);
    m_value = new QLineEdit;
    m_value->setObjectName(QStringLiteral("Edt_Param"));
    m_and = new QRadioButton(QStringLiteral("与"));
    m_and->setObjectName(QStringLiteral("RB_And"));
    // 与 is the default join; the two radio buttons share a parent, so they are exclusive.
    m_and->setChecked(true);
    m_or = new QRadioButton(QStringLiteral("或"));
    m_or->setObjectName(QStringLiteral("RB_Or"));

    auto *joins = new QHBoxLayout;
    joins->addWidget(m_and);
    joins->addWidget(m_or);
    joins->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("字段名称"), m_field);
    form->addRow(QStringLiteral("操作"), m_operator);
    form->addRow(QStringLiteral("参数"), m_value);
    form->addRow(QStringLiteral("连接条件"), joins);

    auto *editButtons = new QHBoxLayout;
    connect(addButton(editButtons, QStringLiteral("添加条件到列表"), QStringLiteral("Btn_Add")), &QPushButton::clicked,
            this, &GoodsFilterDialog::addRow);
    connect(addButton(editButtons, QStringLiteral("替换条件"), QStringLiteral("Btn_Replace")), &QPushButton::clicked,
            this, &GoodsFilterDialog::replaceRow);
    connect(addButton(editButtons, QStringLiteral("删除"), QStringLiteral("Btn_Delete")), &QPushButton::clicked,
            this, &GoodsFilterDialog::deleteRow);
    editButtons->addStretch();

    m_table = new QTableWidget(0, 5);
    m_table->setObjectName(QStringLiteral("Grid_Conditions"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("字段名称"), QStringLiteral("操作"),
                                        QStringLiteral("参数"), QStringLiteral("连接条件")});
    // The table only displays rows; changes go through the editors and the buttons, so m_rows
    // stays the single source of truth.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto *closeButtons = new QHBoxLayout;
    closeButtons->addStretch();
    // 查询 only accepts; BuildGoodsFilter reads rows() once exec returns.
    connect(addButton(closeButtons, QStringLiteral("查询"), QStringLiteral("Btn_Query")), &QPushButton::clicked, this,
            &QDialog::accept);
    connect(addButton(closeButtons, QStringLiteral("取消"), QStringLiteral("Btn_Cancel")), &QPushButton::clicked, this,
            &GoodsFilterDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(editButtons);
    layout->addWidget(m_table);
    layout->addLayout(closeButtons);
    resize(560, 380);
}

std::optional<GoodsFilterRow> GoodsFilterDialog::editedRow()
{
    // makeRow throws RuleError for a row it refuses. The message is shown through the prompter,
    // and nullopt tells the callers to change nothing.
    try {
        return GoodsFilter::makeRow(m_field->currentIndex(), m_operator->currentIndex(), m_value->text(),
                                    m_or->isChecked() ? GoodsFilterRow::Join::Or : GoodsFilterRow::Join::And);
    } catch (const RuleError &e) {
        m_prompter.information(this, e.message());
        return std::nullopt;
    }
}

void GoodsFilterDialog::addRow()
{
    // The new row becomes the selected one, so a following 替换条件 or 删除 acts on it.
    if (const auto row = editedRow()) {
        m_rows.append(*row);
        showRows();
        m_table->selectRow(int(m_rows.size()) - 1);
    }
}

void GoodsFilterDialog::replaceRow()
{
    // currentRow is -1 when no row is current; the bounds check keeps m_rows[current] valid.
    const int current = m_table->currentRow();
    if (current < 0 || current >= m_rows.size())
        return;
    if (const auto row = editedRow()) {
        m_rows[current] = *row;
        showRows();
        // Re-selects the replaced row, because showRows rebuilt every item.
        m_table->selectRow(current);
    }
}

void GoodsFilterDialog::deleteRow()
{
    const int current = m_table->currentRow();
    if (current < 0 || current >= m_rows.size())
        return;
    // The rows that follow move up, and showRows renumbers them: deleting row 2 of 3 makes the old
    // row 3 show 序号 2.
    m_rows.removeAt(current);
    showRows();
}

void GoodsFilterDialog::showRows()
{
    // Every cell is rewritten from m_rows on each call, and setRowCount drops any table rows
    // beyond the list.
    m_table->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const GoodsFilterRow &row = m_rows.at(i);
        // The caption is taken from the position of the row's field in GoodsFilter::fields(), so
        // the captions given to the constructor are read in that order. A field not in the list
        // gives indexOf -1, and value() then yields an empty cell.
        const QStringList cells{QString::number(i + 1), m_captions.value(int(GoodsFilter::fields().indexOf(row.field))),
                                GoodsFilter::operatorText(row.op), row.value, GoodsFilter::joinText(row.join)};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
}

std::optional<BoundSql> GoodsFilterDialog::BuildGoodsFilter(const Database &db, QWidget *parent, const Prompter &prompter)
{
    // The dialog lives on the stack only for this modal run.
    GoodsFilterDialog dialog(GoodsFilter::fieldCaptions(db), parent, prompter);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only the accepted rows reach build; a cancel returns before any condition is made.
    return GoodsFilter::build(dialog.rows());
}
