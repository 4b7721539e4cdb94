#pragma once
#include "reference/GoodsItems.h"
#include "widgets/Prompter.h"
#include <QDialog>
#include <QHash>
#include <functional>

class AppContext;
class GoodsPicturePage;
class QCheckBox;
class QComboBox;
class QTabWidget;

// 商品信息 (TFm_GoodsInfo): edits one goods item — 基本信息 with the second unit and its rate,
// 自定义字段 under their captions and, for a stored goods, 图片信息. 确定 saves and closes,
// 保存并添加 saves and starts a new goods of the same type, 上一条 / 下一条 save and move the list.
class GoodsInfoDialog : public QDialog
{
    Q_OBJECT
public:
    // Moves the owner's list by step (-1, +1) and answers the goods now current, 0 at an end.
    using Navigator = std::function<int(int step)>;

    GoodsInfoDialog(AppContext &ctx, GoodsRecord record, QWidget *parent = nullptr,
                    Prompter prompter = Prompter::messageBoxes());

    void setNavigator(Navigator navigator);
    // What the "…" beside 基本单位 runs; hidden while none is set. The unit lists reload after it.
    void setUnitMaintenance(std::function<void(QWidget *)> maintain);

    // The goods stored last (0 while none was saved).
    int goodsId() const { return m_savedId; }
    const GoodsRecord &record() const { return m_record; }
    GoodsPicturePage *picturePage() const { return m_pictures; }
    QTabWidget *pages() const { return m_pages; }
    QWidget *fieldWidget(const QString &field) const { return m_widgets.value(field); }

    // Save: checks, pinyin initials, the row. Shows the first problem and focuses its field.
    bool save();
    bool saveAndAdd();
    bool move(int step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBasicPage();
    QWidget *buildCustomPage();
    void fillUnits();
    void showRecord();
    void readRecord();
    void updateSubUnit();
    void updatePicturePage();

    AppContext &m_ctx;
    Prompter m_prompter;
    GoodsRecord m_record;
    int m_savedId = 0;
    Navigator m_navigator;
    std::function<void(QWidget *)> m_unitMaintenance;
    QTabWidget *m_pages = nullptr;
    GoodsPicturePage *m_pictures = nullptr;
    QHash<QString, QWidget *> m_widgets;   // by GoodsInfo column
    QComboBox *m_unit = nullptr;
    QComboBox *m_subUnit = nullptr;
    QCheckBox *m_hasSubUnit = nullptr;
    QWidget *m_unitButton = nullptr;
    QWidget *m_prior = nullptr;
    QWidget *m_next = nullptr;
};
