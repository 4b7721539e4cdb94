/*
 * Wires the bill registers' report-design entry points. AddBillDesignAction gives the design
 * action a drop-down with six layout pairs and a help entry. AddBillPrintSubmenus adds per-kind
 * print sub-menus to a pop-up and greys them while no bill is current. Every design path ends in
 * OpenBillDesigner, which maps a pair to a print kind and calls DesignBillLayouts.
 * ReportDesignHelp is a static HTML help dialog.
 */
#include "BillLayoutMenus.h"
#include "BillPrintPreview.h"
#include "ReportDesignScreen.h"
#include "app/AppContext.h"
#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// typeId is checked first, so {1,6} gives StockIn, {2,6} gives Delivery and {2,3} gives StockOut.
void OpenBillDesigner(QWidget *parent, AppContext &ctx, ReportPair pair, const Prompter &prompter)
{
    // Report 6 of the stock-out family is the delivery note.
    const BillPrintKind kind = pair.typeId == 1    ? BillPrintKind::StockIn
                               : pair.twoTypeId == 6 ? BillPrintKind::Delivery
                                                     : BillPrintKind::StockOut;
    DesignBillLayouts(parent, ctx, kind, pair, prompter);
}

QAction *AddBillDesignAction(QToolBar *bar, QAction *design, QWidget *parent, AppContext &ctx, int typeId,
                             int defaultTwoTypeId, const Prompter &prompter)
{
    // The prompter is the window's own and lives as long as the action; it may be replaced later.
    const Prompter *prompts = &prompter;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PM_Design"));
    // This creates one entry per pair (typeId, 1) to (typeId, 6), named N_Design1 to N_Design6 and
    // captioned with the pair's default name.
    for (int two = 1; two <= 6; ++two) {
        const ReportPair pair{typeId, two};
        QAction *entry = menu->addAction(ReportLayoutStore::defaultPairName(pair));
        entry->setObjectName(QStringLiteral("N_Design%1").arg(two));
        // pair, parent and the prompter pointer are copied into each handler, while ctx is held by
        // reference.
        QObject::connect(entry, &QAction::triggered, parent, [=, &ctx] { OpenBillDesigner(parent, ctx, pair, *prompts); });
    }
    menu->addSeparator();
    QAction *help = menu->addAction(QStringLiteral("报表设计帮助"));
    help->setObjectName(QStringLiteral("N_DesignHelp"));
    QObject::connect(help, &QAction::triggered, parent, [parent] { ReportDesignHelp(parent).exec(); });
    design->setMenu(menu);
    // In MenuButtonPopup mode the button's main part triggers design and its arrow opens the menu.
    // If the action's widget is not a QToolButton, the mode is left alone.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(design)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    // A plain click opens the register's default pair (typeId, defaultTwoTypeId).
    QObject::connect(design, &QAction::triggered, parent,
                     [=, &ctx] { OpenBillDesigner(parent, ctx, {typeId, defaultTwoTypeId}, *prompts); });
    return design;
}

QList<QMenu *> AddBillPrintSubmenus(QMenu *popup, QWidget *parent, AppContext &ctx,
                                    const QList<std::pair<QString, BillPrintKind>> &menus, const std::function<int()> &billId,
                                    const Prompter &prompter)
{
    QList<QMenu *> out;
    popup->addSeparator();
    // FillBillLayoutMenu rebuilds the contents of each sub-menu whenever that sub-menu opens.
    for (const auto &[text, kind] : menus) {
        QMenu *sub = popup->addMenu(text);
        FillBillLayoutMenu(sub, parent, ctx, kind, billId, prompter);
        out << sub;
    }
    // Without a bill under the cursor the print entries are greyed rather than opening empty.
    QObject::connect(popup, &QMenu::aboutToShow, popup, [out, billId] {
        for (QMenu *sub : out)
            sub->menuAction()->setEnabled(billId() != 0);
    });
    return out;
}

ReportDesignHelp::ReportDesignHelp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFm_ReportDesignHelp"));
    setWindowTitle(QStringLiteral("报表设计帮助"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("HelpText"));
    text->setHtml(helpText());
    layout->addWidget(text, 1);
    auto *buttons = new QDialogButtonBox(this);
    // The close button has the reject role, so it closes the dialog through reject.
    QPushButton *close = buttons->addButton(QStringLiteral("关闭(&C)"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("Btn_Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(620, 520);
}

QString ReportDesignHelp::helpText()
{
    // The text is fixed HTML shown in the QTextBrowser. It describes saving several layouts, the
    // default layout, the bands, the fields and the padding from the print row count.
    return QStringLiteral(
        "<h3>单据报表设计</h3>"
        "<p>每一种单据可以保存多个报表格式。打印时使用标记为“默认”的格式；没有默认格式时使用程序自带的格式。"
        "在“报表设计”窗口中：</p>"
        "<ul>"
        "<li><b>添加</b>：以程序自带的格式为起点新建一个报表格式，在设计器中修改后关闭设计器即保存。</li>"
        "<li><b>编辑报表</b>：在设计器中修改选中的报表格式。</li>"
        "<li><b>修改备注</b>：填写报表名称、备注和打印记录行数。新建的格式要在这里起一个名称，"
        "打印菜单中按名称列出。</li>"
        "<li><b>设为默认</b>：选中的格式成为这种单据的默认格式，其他格式的默认标记同时取消。</li>"
        "<li><b>删除</b>：删除选中的报表格式。</li>"
        "</ul>"
        "<h3>报表的区域（带）</h3>"
        "<ul>"
        "<li><b>报表标题</b>：只在第一页的顶部打印一次，放公司名称、单据名称等。</li>"
        "<li><b>页眉</b>：每页顶部都打印，放单号、日期、对方单位等表头项目。</li>"
        "<li><b>列标题</b>：明细表格的列名，每页明细之前打印。</li>"
        "<li><b>明细</b>：单据的每一行商品打印一次，放商品名称、规格、数量、单价、金额等字段。</li>"
        "<li><b>汇总</b>：在最后一行明细之后打印一次，放合计、人民币大写、经办人、制单人等。</li>"
        "<li><b>页脚</b>：每页底部都打印，放页码。</li>"
        "</ul>"
        "<h3>字段</h3>"
        "<p>设计器左侧的列表列出可用的项目：标签（固定文字）、页码、打印时间、线条、方框，以及单据的字段。"
        "把项目拖到区域上即可，用鼠标或方向键移动、调整大小，右侧可改字体、字号、对齐和边框。"
        "表头字段（如 StockBillCode、ShipmentBillCode、CustomerName、CName、StorageName、CorpName、BigMoney）"
        "在任何区域都可使用；明细字段（如 GoodsName、Spec、GoodsUnitName、Amount、Price、TotalPrice、Remark、"
        "RecordID）放在明细区域，每行打印一次。自带格式汇总区域中显示为 Σ[字段] 的项目是全部明细的合计。"
        "金额、单价、数量字段按系统设置的小数位数显示。</p>"
        "<h3>打印记录行数</h3>"
        "<p>在“修改备注”中填写的“打印记录行数”大于 0 时，用该格式打印的单据明细不足这个行数就用空行补足，"
        "空行也按顺序编号（RecordID），这样套打的纸张每张都是同样的行数；明细多于这个行数时照常全部打印。"
        "程序自带的格式不补空行。</p>"
        "<h3>入库单明细的顺序</h3>"
        "<p>在入库登记中点“入库单设置”，可以选择明细按默认顺序（录入顺序）、商品名称、商品编码、商品规格或商品型号排列打印。</p>");
}
