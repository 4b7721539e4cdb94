#pragma once
#include <QHash>
#include <QWidget>

class QTableView;

// The totals row under a grid: one text per column, drawn under that column's header section
// so it follows widths, moves, hidden columns and horizontal scrolling.
class DataGridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit DataGridFooter(QTableView *view, QWidget *parent = nullptr);
    void setTexts(const QHash<int, QString> &textsByLogicalColumn);
    QString text(int logicalColumn) const { return m_texts.value(logicalColumn); }
    QSize sizeHint() const override;
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    QTableView *m_view;
    QHash<int, QString> m_texts;
};
