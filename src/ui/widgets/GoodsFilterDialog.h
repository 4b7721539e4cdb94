#pragma once
#include "Prompter.h"
#include "reports/GoodsFilter.h"
#include <QDialog>
#include <optional>

class Database;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// The goods condition dialog ("查询"): the user lists rows of field / operator / value / 与-或;
// 查询 turns them into a parameterised condition over the goods alias B.
class GoodsFilterDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GoodsFilterDialog(const QStringList &fieldCaptions, QWidget *parent = nullptr,
                               Prompter prompter = Prompter::messageBoxes());

    const QList<GoodsFilterRow> &rows() const { return m_rows; }

    // BuildGoodsFilter: runs the dialog with the captions of the goods-field settings. The condition
    // (empty when no row was listed), or nothing when the user cancelled.
    static std::optional<BoundSql> BuildGoodsFilter(const Database &db, QWidget *parent = nullptr,
                                                    const Prompter &prompter = Prompter::messageBoxes());

private:
    void addRow();
    void replaceRow();
    void deleteRow();
    // The row the editors describe; shows the message and returns nothing when incomplete.
    std::optional<GoodsFilterRow> editedRow();
    void showRows();

    Prompter m_prompter;
    QStringList m_captions;
    QList<GoodsFilterRow> m_rows;
    QComboBox *m_field;
    QComboBox *m_operator;
    QLineEdit *m_value;
    QRadioButton *m_and;
    QRadioButton *m_or;
    QTableWidget *m_table;
};
