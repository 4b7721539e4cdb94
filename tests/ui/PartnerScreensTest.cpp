/*
 * Exercises the partner screens for suppliers, customers and related units: PartnerWindow in
 * browse and select modes, its group tree, the edit, import, export and company dialogs, and the
 * menu entries that open the windows. Modal dialogs are driven by onNextModal, which has to be
 * armed before the call that opens the dialog, because that call blocks in the dialog's event loop
 * until the handler closes it. Prompts go through the recording prompter: texts collect in shown,
 * and yes/no replies are taken from answers in order. SetUp logs in user 1 as user type 0, and the
 * selection test later drops to type 1 to see the maintenance commands disabled.
 */
#include "UiTestSupport.h"
#include "access/LoginService.h"
#include "app/MainWindow.h"
#include "app/ScreenWiring.h"
#include "data/WorkbookReader.h"
#include "reference/CompanyInfoDialog.h"
#include "reference/ExportAddressDialog.h"
#include "reference/PartnerEditDialog.h"
#include "reference/PartnerGroupTree.h"
#include "reference/PartnerWindow.h"
#include "reference/SelectPartner.h"
#include "widgets/DataGrid.h"
#include "widgets/InputText.h"
#include "widgets/MapFieldDialog.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// Runs handle on the next modal dialog of type T once it shows (the caller then opens it).
template <typename T>
void onNextModal(std::function<void(T *)> handle)
{
    // The callable owns a shared pointer to itself, which keeps it alive between timer shots after
    // onNextModal has returned.
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [handle, poll](int tries) {
        // A match on the active modal widget runs handle once and ends the polling.
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            handle(dialog);
            return;
        }
        // Retries every 10 ms; starting from 300 it gives up after about three seconds without
        // reporting anything.
        if (tries > 0)
            QTimer::singleShot(10, [poll, tries] { (*poll)(tries - 1); });
    };
    // The first check is queued with no delay, so it runs once the caller has entered the dialog's
    // own event loop.
    QTimer::singleShot(0, [poll] { (*poll)(300); });
}

void click(QWidget *parent, const char *button)
{
    auto *b = parent->findChild<QPushButton *>(QString::fromLatin1(button));
    // A fatal assertion in a void helper returns only from click, not from the test that called
    // it.
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

} // namespace

class PartnerScreensTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Stops when the base SetUp failed fatally, leaving the session untouched.
        if (HasFatalFailure())
            return;
        ctx.session.LoggedIn = true;
        ctx.session.UserID = 1;
        ctx.session.UserType = 0;
    }

    std::unique_ptr<PartnerWindow> openWindow(PartnerKind kind, PartnerWindow::Mode mode = PartnerWindow::Mode::Browse)
    {
        auto window = std::make_unique<PartnerWindow>(ctx, kind, mode);
        // Every window opened here records its prompts into shown and takes its replies from
        // answers.
        window->setPrompter(recordingPrompter());
        return window;
    }

    void addGroupThroughWindow(PartnerWindow &window, const QString &name, bool sub = false)
    {
        // The handler is armed before the add call, which opens the name input and blocks until
        // the handler types name and accepts; sub adds a child of the current group instead of a
        // sibling.
        onNextModal<InputTextDialog>([name](InputTextDialog *dialog) {
            dialog->edit()->setText(name);
            dialog->accept();
        });
        if (sub)
            window.addSubGroup();
        else
            window.addSiblingGroup();
    }

    QStringList listedNames(PartnerWindow &window)
    {
        // Names are read from the grid's model in row order, so comparisons also check the listed
        // order.
        QStringList names;
        QueryModel *model = window.grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->value(row, QStringLiteral("CustomerName")).toString();
        return names;
    }

    // The fixture folder is a string literal fixed at build time and joined to the workbook name.
    QString fixture(const char *name) { return QStringLiteral(TESSARY_TEST_FIXTURES "/workbooks/") + QString::fromLatin1(name); }
};

// The flow the bills rely on: a supplier typed into the editor is then picked in selection mode.
TEST_F(PartnerScreensTest, CreateASupplierThenPickIt)
{
    {
        auto window = openWindow(PartnerKind::Supplier);
        EXPECT_EQ(window->objectName(), QStringLiteral("TFm_CustomerInfo"));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("供应商资料"));
        EXPECT_FALSE(window->action("TB_Select")->isVisible());
        window->addPartner();
        // Adding a partner before any group exists is refused, and that refusal is the first
        // recorded prompt.
        EXPECT_EQ(shown.value(0), QStringLiteral("请先添加分组！"));
        addGroupThroughWindow(*window, QStringLiteral("华东"));
        // The new group becomes the current one, and the editor files the partner under it.
        ASSERT_NE(window->tree()->currentGroupId(), 0);

        onNextModal<PartnerEditDialog>([](PartnerEditDialog *dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("TFm_CustomerEdit"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("供应商资料"));
            dialog->edit("ContactMan")->setText(QStringLiteral("张伟"));
            click(dialog, "Btn_OK");    // a blank name is refused and the dialog stays
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(dialog->edit("CustomerName")->hasFocus() || QApplication::focusWidget() == nullptr);
            // The apostrophe in the name checks that a quote is stored and listed unchanged.
            dialog->edit("CustomerName")->setText(QStringLiteral("恒昌'五金"));
            click(dialog, "Btn_OK");
        });
        // The handler is armed first because triggering TB_Add blocks until the editor closes.
        window->action("TB_Add")->trigger();
        EXPECT_EQ(shown.value(1), QStringLiteral("客户名称不能为空,请输入!"));
        EXPECT_EQ(listedNames(*window), QStringList{"恒昌'五金"});
        EXPECT_NE(window->currentPartnerId(), 0);
    }

    // The editing window is gone with its scope; SelectPartner builds its own dialog holding a
    // PartnerWindow in select mode.
    onNextModal<QDialog>([](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("SelectPartner"));
        auto *window = dialog->findChild<PartnerWindow *>();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->action("TB_Select")->isVisible());
        window->grid()->view()->selectRow(0);
        window->action("TB_Select")->trigger();
    });
    // Blocks until the handler triggers TB_Select on row 0, then returns the chosen id and name.
    const PartnerChoice choice = SelectPartner(ctx, PartnerKind::Supplier, nullptr, recordingPrompter());
    EXPECT_TRUE(choice.chosen());
    EXPECT_EQ(choice.customerName, QStringLiteral("恒昌'五金"));
    EXPECT_EQ(choice.customerId, db().scalar("SELECT CustomerID FROM CustomerInfo").toInt());

    // Nothing chosen: -1 and no name.
    onNextModal<QDialog>([](QDialog *dialog) { dialog->findChild<PartnerWindow *>()->action("TB_Exit")->trigger(); });
    const PartnerChoice none = SelectPartner(ctx, PartnerKind::Customer, nullptr, recordingPrompter());
    EXPECT_EQ(none.customerId, -1);
    EXPECT_TRUE(none.customerName.isEmpty());
}

TEST_F(PartnerScreensTest, SelectionModeChecksTheChoice)
{
    auto window = openWindow(PartnerKind::Customer, PartnerWindow::Mode::Select);
    int chosen = 0;
    QObject::connect(window.get(), &PartnerWindow::partnerChosen, [&](int id, const QString &) { chosen = id; });
    // With no rows listed, choosing only reports that there is no record.
    window->choosePartner();
    EXPECT_EQ(shown.takeLast(), QStringLiteral("无记录"));
    // The group and the two partners are written straight through the data classes; showAll then
    // lists them.
    const int group = PartnerGroups(db(), ctx.session).add(PartnerKind::Customer, 0, QStringLiteral("客户"));
    for (const char *name : {"甲", "乙"}) {
        PartnerRecord record;
        record.kind = PartnerKind::Customer;
        record.groupId = group;
        record.customerName = QString::fromUtf8(name);
        Partners(db(), ctx.session).save(record);
    }
    window->showAll();
    window->grid()->view()->selectAll();
    // Two selected rows are refused: choosing needs exactly one.
    window->choosePartner();
    EXPECT_EQ(shown.takeLast(), QStringLiteral("你选择了多条记录，请选择一条记录。"));
    // While the grid is grouped by GroupID the choice is refused as well, until the grouping is
    // cleared again.
    window->grid()->setGroupField(QStringLiteral("GroupID"));
    window->choosePartner();
    EXPECT_EQ(shown.takeLast(), QStringLiteral("请选择分组记录中一条记录进行修改。"));
    window->grid()->setGroupField({});
    window->grid()->view()->selectRow(1);
    emit window->grid()->rowActivated(1);    // a double click chooses in selection mode
    EXPECT_EQ(chosen, db().scalar("SELECT CustomerID FROM CustomerInfo WHERE CustomerName = '乙'").toInt());

    // A clerk without the customers' right picks, but does not maintain, in the picker.
    ctx.session.UserType = 1;
    ctx.session.Rights = {2};
    auto picker = openWindow(PartnerKind::Customer, PartnerWindow::Mode::Select);
    // In select mode the picking command stays enabled, while every maintenance command below is
    // disabled.
    EXPECT_TRUE(picker->action("TB_Select")->isEnabled());
    for (const char *name : {"TB_AddGroup", "TB_Add", "TB_Delete", "TB_Edit", "TB_Import"})
        EXPECT_FALSE(picker->action(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(PartnerScreensTest, GroupCommandsAndDrops)
{
    auto window = openWindow(PartnerKind::Related);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("往来单位信息"));
    addGroupThroughWindow(*window, QStringLiteral("总部"));
    const int top = window->tree()->currentGroupId();
    addGroupThroughWindow(*window, QStringLiteral("分部"), true);
    const int sub = window->tree()->currentGroupId();
    // The sub group was added under the group that was current, top.
    EXPECT_EQ(window->tree()->parentOf(sub), top);
    // A name of spaces alone is refused like an empty one.
    addGroupThroughWindow(*window, QStringLiteral("   "));
    EXPECT_EQ(shown.takeLast(), QStringLiteral("分组名称不能为空！"));

    // Moving a group under its own descendant is refused with a message.
    EXPECT_FALSE(window->moveGroup(top, sub));
    EXPECT_EQ(shown.takeLast(), QStringLiteral("不能把分组移到它自己或它的下级分组中！"));
    EXPECT_FALSE(window->moveGroup(top, top));    // onto itself: nothing happens, nothing said
    EXPECT_TRUE(shown.isEmpty());

    PartnerRecord record;
    record.kind = PartnerKind::Related;
    record.groupId = top;
    record.customerName = QStringLiteral("单位甲");
    Partners(db(), ctx.session).save(record);
    // save filled in record.customerId, which movePartners takes as the ids to move.
    EXPECT_TRUE(window->movePartners({record.customerId}, sub));
    EXPECT_EQ(window->tree()->currentGroupId(), sub);    // the list shows the target group
    EXPECT_EQ(listedNames(*window), QStringList{"单位甲"});

    window->tree()->setCurrentItem(window->tree()->itemOf(top));
    // Each delete has a yes queued, so the refusals below come from what the group holds, not from
    // a declined question.
    answers = {true};
    window->deleteGroup();
    // top still has sub as a child, so it cannot be deleted.
    EXPECT_EQ(shown.takeLast(), QStringLiteral("该分组下还有子分组，该分组不能被删除！"));
    window->tree()->setCurrentItem(window->tree()->itemOf(sub));
    answers = {true};
    window->deleteGroup();
    // sub holds the partner moved there, so it cannot be deleted either.
    EXPECT_EQ(shown.takeLast(), QStringLiteral("该分组下有数据，该分组不能被删除！"));
    // Acts on the current item, sub, which ends up with parent 0.
    window->moveGroupToRoot();
    EXPECT_EQ(window->tree()->parentOf(sub), 0);

    // Renaming in place is stored; a blank name is refused and the old name comes back.
    window->tree()->itemOf(top)->setText(0, QStringLiteral("总公司"));
    EXPECT_EQ(db().scalar("SELECT GroupName FROM CustomerGroup WHERE GroupID = ?", {top}).toString(), QStringLiteral("总公司"));
    // A blank rename is refused, and the item shows the stored name again.
    window->tree()->itemOf(top)->setText(0, QStringLiteral(" "));
    EXPECT_EQ(shown.takeLast(), QStringLiteral("分组名称不能为空！"));
    EXPECT_EQ(window->tree()->itemOf(top)->text(0), QStringLiteral("总公司"));
}

TEST_F(PartnerScreensTest, ImportMapsCaptionsAndAddsTheRows)
{
    auto window = openWindow(PartnerKind::Supplier);
    addGroupThroughWindow(*window, QStringLiteral("导入"));
    onNextModal<MapFieldDialog>([](MapFieldDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("TFm_MapField"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("映射输入字段"));
        QStringList chosen;
        // Each table row describes one workbook column, hence the loop variable's name.
        for (int column = 0; column < dialog->table()->rowCount(); ++column)
            chosen << dialog->fieldCombo(column)->currentText();
        // The seventh column has no matching field and starts out as not imported.
        EXPECT_EQ(chosen, (QStringList{"名称", "联系人", "联系电话", "地址", "邮编", "主页", "不导入", "备注"}));
        dialog->fieldCombo(0)->setCurrentIndex(0);    // 名称 → 不导入: required, so 导入 is refused
        click(dialog, "Btn_Import");
        EXPECT_TRUE(dialog->isVisible());
        dialog->fieldCombo(0)->setCurrentText(QStringLiteral("名称"));
        // The seventh column is mapped to MSN, which the check below reads back for one imported
        // row.
        dialog->fieldCombo(6)->setCurrentText(QStringLiteral("MSN"));
        click(dialog, "Btn_Import");
    });
    // Opens the mapping dialog and blocks until the handler imports.
    window->importFile(fixture("partners.xlsx"));
    EXPECT_EQ(shown.value(0), QStringLiteral("请为“名称”选择对应的列。"));
    // The first prompt comes from the refused attempt, the second from the finished import of
    // three rows.
    EXPECT_EQ(shown.value(1), QStringLiteral("导入完成，共导入 3 条记录。"));
    EXPECT_EQ(listedNames(*window).size(), 3);
    EXPECT_EQ(db().scalar("SELECT MSN FROM CustomerInfo WHERE CustomerName = '杭州顺达物流'").toString(), QStringLiteral("C"));

    shown.clear();
    onNextModal<MapFieldDialog>([](MapFieldDialog *dialog) { click(dialog, "Btn_Import"); });
    window->importFile(fixture("partners-bad.xlsx"));    // refused with the row and column; nothing added
    ASSERT_FALSE(shown.isEmpty());
    // The message names the workbook row, the column letter and its caption.
    EXPECT_TRUE(shown.last().startsWith(QStringLiteral("导入出错：第 3 行 C 列（联系电话）"))) << shown.last().toStdString();
    // The count is still 3: none of the bad workbook's rows were added.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CustomerInfo").toInt(), 3);
    // No handler is armed here, since the file cannot be opened and is reported by name.
    window->importFile(home.filePath("nothing.xlsx"));
    EXPECT_TRUE(shown.last().startsWith(QStringLiteral("无法打开文件“nothing.xlsx”")));
}

TEST_F(PartnerScreensTest, AddressBookExportWritesTheListedPartners)
{
    const int group = PartnerGroups(db(), ctx.session).add(PartnerKind::Customer, 0, QStringLiteral("客户"));
    for (const char *name : {"甲", "乙", "丙"}) {
        PartnerRecord record;
        record.kind = PartnerKind::Customer;
        record.groupId = group;
        record.customerName = QString::fromUtf8(name);
        // The leading zero checks that the zip code is exported as text; the first row below
        // expects it unchanged.
        record.zipCode = QStringLiteral("012345");
        Partners(db(), ctx.session).save(record);
    }
    auto window = openWindow(PartnerKind::Customer);
    const QString path = home.filePath("通讯录.xls");
    // Each next() advances the wizard: with no file name it is refused, then it reaches the field
    // page, with no field ticked it is refused, and finally it writes.
    onNextModal<ExportAddressDialog>([&](ExportAddressDialog *dialog) {
        dialog->next();
        EXPECT_FALSE(dialog->onFieldPage());
        dialog->fileEdit()->setText(path);
        dialog->next();
        EXPECT_TRUE(dialog->onFieldPage());
        dialog->selectNone();
        dialog->next();
        dialog->fieldList()->item(0)->setCheckState(Qt::Checked);
        // Items 0 and 6 are the two fields whose captions the workbook shows: name and zip code.
        dialog->fieldList()->item(6)->setCheckState(Qt::Checked);
        dialog->next();
    });
    window->action("TB_Export")->trigger();
    // The workbook is written with an .xlsx extension, although the name typed ends in .xls.
    const QString written = home.filePath("通讯录.xlsx");
    // The three prompts in order: the missing file name, the missing columns, then the destination
    // shown with native separators.
    EXPECT_EQ(shown, (QStringList{"请先输入要导出的文件名!", "请选择要输出的列", "数据已导出到" + QDir::toNativeSeparators(written)}));
    WorkbookReader reader(written);
    EXPECT_EQ(reader.captions(), (QStringList{"名称", "邮编"}));
    const QList<QVariantList> rows = reader.readAll();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("甲"), QStringLiteral("012345")}));
    EXPECT_EQ(rows[2][0], QVariant(QStringLiteral("丙")));
}

TEST_F(PartnerScreensTest, CompanyDialogSetsTheRunningCompanyName)
{
    CompanyInfoDialog dialog(ctx);
    dialog.setPrompter(recordingPrompter());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("公司信息"));
    // A short name of spaces only is refused, and the dialog is not accepted.
    dialog.edit("ShortName")->setText(QStringLiteral(" "));
    dialog.accept();
    EXPECT_EQ(shown.takeLast(), QStringLiteral("请输入公司简称!"));
    dialog.edit("ShortName")->setText(QStringLiteral("恒昌"));
    dialog.edit("FullName")->setText(QStringLiteral("上海恒昌五金有限公司"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Accepting also updates the running session's company short name.
    EXPECT_EQ(ctx.session.CompanyShortName, QStringLiteral("恒昌"));
    EXPECT_EQ(db().scalar("SELECT FullName FROM CompanyInfo").toString(), QStringLiteral("上海恒昌五金有限公司"));
}

TEST_F(PartnerScreensTest, MenuEntriesOpenOneWindowPerKind)
{
    LoginService(db()).loginUsers();
    // Logs in as Admin with an empty password, so EnableByRights enables every menu entry the test
    // triggers.
    ASSERT_EQ(LoginService(db()).login(QStringLiteral("Admin"), QString(), ctx.session), LoginService::Result::Ok);
    MainWindow main(ctx);
    main.setPrompter(recordingPrompter());
    AttachScreens(main, ctx);
    main.EnableByRights();
    main.action("N_Provider")->trigger();
    // The second trigger opens no second supplier window; only one supplier title is listed below.
    main.action("N_Provider")->trigger();
    main.action("N_Customer")->trigger();
    main.action("N_RelationComp")->trigger();
    QStringList titles;
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        titles << sub->widget()->windowTitle();
    EXPECT_EQ(titles, (QStringList{"供应商资料", "客户资料", "往来单位信息"}));
    main.mdiArea()->subWindowList().first()->widget()->findChild<QAction *>("TB_Exit")->trigger();
    // Events are processed before counting, so the closed sub window has left the MDI area.
    QApplication::processEvents();
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);
}
