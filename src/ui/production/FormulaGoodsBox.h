#pragma once
#include <QObject>
#include <functional>

class AppContext;
class QFormLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// The goods of a formula editor: 商品名称, 商品编码 and 商品规格 as read-only texts, and "…"
// which runs the single-goods picker.
class FormulaGoodsBox : public QObject
{
    Q_OBJECT
public:
    FormulaGoodsBox(AppContext &ctx, QWidget *dialog, QFormLayout *form);
    // Tests choose without a window: the goods id, 0 for none.
    void setPicker(std::function<int()> picker) { m_picker = std::move(picker); }
    int goodsId() const { return m_goodsId; }
    void setGoods(int goodsId);
    QToolButton *button() const { return m_pick; }

public slots:
    void pick();

signals:
    void chosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
    QWidget *m_dialog;
    std::function<int()> m_picker;
    int m_goodsId = 0;
    QLineEdit *m_name;
    QLineEdit *m_code;
    QLineEdit *m_spec;
    QToolButton *m_pick;
};
