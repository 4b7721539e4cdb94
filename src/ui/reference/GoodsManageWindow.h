#pragma once
#include "reference/GoodsCatalog.h"
#include "widgets/Prompter.h"
#include <QWidget>
#include <functional>

class AppContext;
class DataGrid;
class GoodsGridDelegate;
class GoodsTypeTree;
class QLineEdit;
class QMenu;
class QueryModel;
struct GoodsSearchCriteria;

// 商品管理 (TFm_GoodsManage): the goods-type tree on the left, the valid goods of the chosen type
// on the right with thumbnails and colour marks, quick search, the search dialog, retiring,
// editing, copying, marking, moving, merging, import, export and the settings.
class GoodsManageWindow : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsManageWindow(AppContext &ctx, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter);
    // What 基本单位's "…" runs (the unit window); the button is hidden while none is set.
    void setUnitMaintenance(std::function<void(QWidget *)> maintain) { m_unitMaintenance = std::move(maintain); }

    DataGrid *grid() const { return m_grid; }
    GoodsTypeTree *typeTree() const { return m_types; }
    GoodsGridDelegate *gridDelegate() const { return m_delegate; }
    QLineEdit *keyEdit() const { return m_key; }
    QMenu *popupMenu() const { return m_popup; }
    QMenu *moveMenu() const { return m_moveMenu; }

    int currentGoodsId() const;
    QList<int> selectedGoodsIds() const;
    bool selectGoods(int goodsId);

public slots:
    // Reloads the list the way it was last filled, keeping the current goods.
    void reload();
    void showType(int goodsTypeId);
    void quickSearch();
    void search(const GoodsSearchCriteria &criteria);
    void findGoods();            // 查找(&Q)
    void addGoods();             // 添加
    void copyAddGoods();         // 复制添加
    void editGoods();            // 修改
    void retireGoods();          // 删除
    void mergeGoods();           // 商品合并
    void moveGoods(int goodsTypeId, const QString &caption);
    void markGoods(const QString &identifier);
    void unmarkGoods();
    void importGoods();          // 导入(&I): a file chooser, then importFile
    void importFile(const QString &path);
    void exportList();           // 导出(&O)
    void printList();            // 打印(&P): the listed goods through the built-in 商品清单
    void showSettings();         // 设置(&S)
    void closeWindow();          // 退出(&X)

private:
    // Rows are as tall as a thumbnail only while the page shown holds goods with pictures.
    void fitRowHeight();

    void buildToolBars(class QVBoxLayout *layout, class QVBoxLayout *goodsLayout);
    void buildPopupMenu();
    // Lists the valid goods matching the condition (over the alias G) with the footer.
    void setCondition(const BoundSql &condition);
    // Runs the editor on a record; the list follows the editor's moves. Returns the stored id or 0.
    int runEditor(struct GoodsRecord record);
    void updateCommands();
    GoodsCatalog::Totals listTotals() const;

    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    std::function<void(QWidget *)> m_unitMaintenance;
    GoodsTypeTree *m_types = nullptr;
    DataGrid *m_grid = nullptr;
    QueryModel *m_model = nullptr;
    GoodsGridDelegate *m_delegate = nullptr;
    int m_plainRowHeight = 0;
    QLineEdit *m_key = nullptr;
    QMenu *m_popup = nullptr;
    QMenu *m_moveMenu = nullptr;
    QAction *m_uniteAction = nullptr;
    BoundSql m_condition;
};
