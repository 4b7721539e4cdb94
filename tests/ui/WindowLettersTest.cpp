#include "UiTestSupport.h"
#include "access/LoginService.h"
#include "app/MainMenuTable.h"
#include "app/MainWindow.h"
#include "app/ScreenWiring.h"
#include "widgets/WindowLetters.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Fails when two shown commands of one window share a letter, when a tool-bar action's letter
// is missing from its button (then the letter is neither underlined nor a key), or when a caption
// shows a letter "(F)" that is no key at all.
void expectLettersWork(QWidget *scope, const QString &where)
{
    static const QRegularExpression shownLetter(QStringLiteral("\\([A-Z0-9]\\)"));
    for (QAbstractButton *button : scope->findChildren<QAbstractButton *>()) {
        if (WindowLetters::scopeOf(button) == scope)
            EXPECT_FALSE(button->text().contains(shownLetter)) << qPrintable(where) << ": " << qPrintable(button->text());
    }
    QMap<QString, QStringList> byKey;
    for (const WindowLetters::Command &c : WindowLetters::commands(scope))
        byKey[c.key.toString()] << c.button->text().trimmed();
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        EXPECT_EQ(it->size(), 1) << qPrintable(where) << ": " << qPrintable(it.key()) << " on " << qPrintable(it->join(u' '));
    for (QToolBar *bar : scope->findChildren<QToolBar *>()) {
        if (!bar->isVisible() || WindowLetters::scopeOf(bar) != scope)
            continue;
        for (QAction *action : bar->actions()) {
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            if (key.isEmpty() || !action->isVisible())
                continue;
            auto *button = qobject_cast<QAbstractButton *>(bar->widgetForAction(action));
            EXPECT_TRUE(button && QKeySequence::mnemonic(button->text()) == key)
                << qPrintable(where) << ": " << qPrintable(action->text()) << " has no working letter";
        }
    }
}

QString describe(QWidget *window)
{
    return QString::fromLatin1(window->metaObject()->className()) + u' ' + window->windowTitle();
}

// Checks each modal window as it comes up, then closes it; a bill editor first opens its goods
// picker (选择), a layout list its designer (添加), so those are checked too.
class ModalWalk : public QObject
{
public:
    ModalWalk()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalWalk::tick);
        m_timer.start(5);
    }
    QStringList visited;

private:
    void tick()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!modal->property("walked").toBool()) {
            modal->setProperty("walked", true);
            visited << describe(modal);
            expectLettersWork(modal, describe(modal));
            for (const char *further : {"SB_Select", "Btn_Add"}) {
                auto *open = modal->findChild<QAbstractButton *>(QLatin1String(further));
                if (open && open->isVisible() && open->isEnabled()) {
                    QTimer::singleShot(0, open, &QAbstractButton::click);
                    return;
                }
            }
        }
        const int tries = modal->property("closeTries").toInt() + 1;
        modal->setProperty("closeTries", tries);
        ASSERT_LT(tries, 50) << qPrintable(describe(modal)) << " does not close";
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
    QTimer m_timer;
};

// A child screen with a tool bar: 删除(&D) shares its letter with the menu bar's 仓库管理(&D).
class LetterProbe : public QWidget
{
    Q_OBJECT
public:
    LetterProbe()
    {
        auto *layout = new QVBoxLayout(this);
        bar = new QToolBar;
        remove = bar->addAction(QStringLiteral("删除(&D)"), [this] { ++removed; });
        layout->addWidget(bar);
        edit = new QLineEdit;
        layout->addWidget(edit);
    }
    QToolBar *bar;
    QAction *remove;
    QLineEdit *edit;
    int removed = 0;
};
} // namespace

class WindowLettersTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        if (HasFatalFailure())
            return;
        LoginService(db()).loginUsers();
        main = std::make_unique<MainWindow>(ctx);
        main->setPrompter(recordingPrompter());
        ASSERT_EQ(LoginService(db()).login(QStringLiteral("Admin"), QString(), ctx.session), LoginService::Result::Ok);
        main->EnableByRights();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        UiTest::TearDown();
    }
    static void press(QWidget *target, Qt::Key key)
    {
        target->setFocus();
        QTest::keyClick(target, key, Qt::AltModifier);
    }
    static QString openMenu()
    {
        QWidget *popup = QApplication::activePopupWidget();
        const QString name = popup ? popup->objectName() : QString();
        if (popup)
            popup->close();
        return name;
    }
    void closeChildren()
    {
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<MainWindow> main;
};

TEST(WindowLettersButtonTest, ToolBarButtonKeepsTheLetterOfItsAction)
{
    QWidget host;
    auto *bar = new QToolBar(&host);
    QAction *remove = bar->addAction(QStringLiteral("删除(&D)"));
    auto *own = new QAction(QStringLiteral("导出(&O)"), bar);
    own->setIconText(QStringLiteral("导出"));
    bar->addAction(own);
    QAction *plain = bar->addAction(QStringLiteral("出入库明细"));
    const auto shown = [bar](QAction *a) { return qobject_cast<QToolButton *>(bar->widgetForAction(a))->text(); };
    EXPECT_EQ(shown(remove), QStringLiteral("删除(&D)"));
    EXPECT_EQ(shown(own), QStringLiteral("导出"));          // a short text of the screen's own stays
    EXPECT_EQ(shown(plain), QStringLiteral("出入库明细"));
    remove->setText(QStringLiteral("作废(&V)"));
    EXPECT_EQ(shown(remove), QStringLiteral("作废(&V)"));
    remove->setText(QStringLiteral("作废"));
    EXPECT_EQ(shown(remove), QStringLiteral("作废"));
}

// The active child's letter runs its command although the menu bar has the same letter; a
// disabled command keeps its letter from the menu; letters the child lacks open the menu, and so
// does Alt alone; a button pushed into the tool bar's overflow still answers; nothing is typed.
TEST_F(WindowLettersTest, ChildLettersWinOverTheMainMenuWhileItIsActive)
{
    auto *probe = main->openChild<LetterProbe>([] { return new LetterProbe; });
    QWidget *edit = probe->edit;

    press(edit, Qt::Key_D);
    EXPECT_EQ(probe->removed, 1);
    EXPECT_EQ(openMenu(), QString());

    probe->remove->setEnabled(false);
    press(edit, Qt::Key_D);
    EXPECT_EQ(probe->removed, 1);
    EXPECT_EQ(openMenu(), QString());
    probe->remove->setEnabled(true);

    press(edit, Qt::Key_Y);
    EXPECT_EQ(openMenu(), QStringLiteral("Menu_System"));

    int printed = 0;
    for (int i = 0; i < 8; ++i)
        probe->bar->addAction(QStringLiteral("很长的一个命令%1").arg(i));
    QAction *print = probe->bar->addAction(QStringLiteral("打印(&P)"), [&printed] { ++printed; });
    probe->bar->setFixedWidth(120);
    QCoreApplication::processEvents();
    ASSERT_FALSE(probe->bar->widgetForAction(print)->isVisible());
    press(edit, Qt::Key_P);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(probe->edit->text(), QString());

    // Alt pressed and released alone still leads into the menu bar.
    QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_Alt, QString(), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_Alt, QString(), Qt::NoModifier);
    ASSERT_NE(main->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(main->menuBar()->activeAction()->text(), QStringLiteral("系统(&Y)"));
    QTest::keyClick(main->menuBar(), Qt::Key_Escape);
}

// Alt with a letter no command takes types nothing, in any kind of text box; in 库存汇总's filter
// box Alt+X is its 退出.
TEST_F(WindowLettersTest, AltLetterNeverTypesIntoATextBox)
{
    auto *probe = main->openChild<LetterProbe>([] { return new LetterProbe; });
    auto *spin = new QSpinBox;
    auto *combo = new QComboBox;
    combo->setEditable(true);
    auto *plain = new QPlainTextEdit;
    auto *rich = new QTextEdit;
    for (QWidget *w : QList<QWidget *>{spin, combo, plain, rich})
        probe->layout()->addWidget(w);
    const auto text = [&] {
        return probe->edit->text() + spin->text() + combo->currentText() + plain->toPlainText() + rich->toPlainText();
    };
    const QString before = text();
    for (QWidget *w : QList<QWidget *>{probe->edit, spin, combo, plain, rich}) {
        SCOPED_TRACE(w->metaObject()->className());
        press(w, Qt::Key_J);
        press(w, Qt::Key_5);
        EXPECT_EQ(text(), before);
    }
    closeChildren();

    AttachScreens(*main, ctx);
    main->action(QStringLiteral("N_StockQuery"))->trigger();
    QWidget *stock = main->mdiArea()->subWindowList().value(0);
    ASSERT_NE(stock, nullptr);
    auto *filter = stock->findChild<QLineEdit *>(QStringLiteral("Edt_GoodsName"));
    ASSERT_NE(filter, nullptr);
    press(filter, Qt::Key_Z);
    EXPECT_EQ(filter->text(), QString());
    press(filter, Qt::Key_X);
    EXPECT_EQ(filter->text(), QString());
    EXPECT_TRUE(stock->isHidden());
}

// Every screen the main menu opens, the dialogs and windows its tool-bar commands open, each bill
// editor with its goods picker, and each dialog on the way: one command per letter, and every
// letter on a tool bar works.
TEST_F(WindowLettersTest, EveryScreenHasOneCommandPerLetter)
{
    AttachScreens(*main, ctx);
    const QStringList skipped = {"N_Login", "N_Logout", "M_Exit", "M_LeftBar", "M_LeftBarMove", "M_Calc", "M_NotePad",
                                 "N_Skin", "N5", "N19", "N20"};
    ModalWalk modals;
    QStringList windows;
    // Windows of their own (a print preview) are checked and closed like the modal ones.
    const auto checkOtherWindows = [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w == main.get() || !w->isVisible() || w->isModal() || qobject_cast<QMenu *>(w))
                continue;
            windows << describe(w);
            expectLettersWork(w, describe(w));
            w->close();
        }
    };
    for (const MainMenuTable::Entry &e : MainMenuTable::menu()) {
        const QString name = QString::fromLatin1(e.name);
        QAction *entry = e.kind == MainMenuTable::Kind::Item ? main->action(name) : nullptr;
        if (!entry || !entry->isVisible() || !entry->isEnabled() || skipped.contains(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        entry->trigger();
        const QList<QMdiSubWindow *> subs = main->mdiArea()->subWindowList();
        for (const QPointer<QMdiSubWindow> sub : subs) {
            windows << describe(sub);
            expectLettersWork(sub, describe(sub));
            // A register: a bill of each kind.
            for (QAction *kind : sub->findChildren<QAction *>(QRegularExpression(QStringLiteral("^N_AddKind"))))
                kind->trigger();
            for (QToolBar *bar : sub->findChildren<QToolBar *>()) {
                for (QAction *command : bar->actions()) {
                    if (!sub || sub->isHidden())
                        break;
                    if (command->isVisible() && command->isEnabled() && !command->isSeparator()
                        && command->objectName() != QLatin1String("TB_Exit"))
                        command->trigger();
                    checkOtherWindows();
                }
            }
        }
        closeChildren();
    }
    const QString seen = (windows + modals.visited).join(u'\n');
    for (const char *window : {"StockInBillDialog", "ShipmentBillDialog", "StockCheckBillDialog", "TransferBillDialog",
                               "GoodsPickerDialog", "ShipmentGoodsPicker", "DataCheckDialog", "GoodsInfoDialog",
                               "ReportDesignScreen", "ReportDesigner ", "ReportPreviewWindow", "库存汇总", "商品管理", "库位查询", "销售日报"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(window))) << window << " not reached:\n" << qPrintable(seen);
}

#include "WindowLettersTest.moc"
