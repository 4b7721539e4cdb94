#pragma once
#include <QList>
#include <QTableWidget>

// A short list with a check column: the roles of a user, the rights of a role, the users of a
// storage. Columns: 序号, then the check column before or after the name, then an optional
// detail column. Space or a click ticks the current row.
class CheckListTable : public QTableWidget
{
    Q_OBJECT
public:
    struct Row
    {
        int id = 0;
        QString name;
        QString detail;
        bool checked = false;
    };
    enum class CheckPlace { BeforeName, AfterName };

    CheckListTable(const QString &checkCaption, const QString &nameCaption, const QString &detailCaption = {},
                   CheckPlace place = CheckPlace::AfterName, QWidget *parent = nullptr);

    void setRows(const QList<Row> &rows);
    int rowId(int row) const;
    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    // Row by id; -1 when absent.
    int rowOf(int id) const;
    // Ids and names of the ticked rows in list order.
    QList<int> checkedIds() const;
    QStringList checkedNames() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_checkColumn;
    int m_nameColumn;
    bool m_hasDetail;
};
