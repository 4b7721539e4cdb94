/*
 * Installs DialogFit as an application-wide event filter for each test. It checks that a narrow
 * dialog and a message box open at least DialogFit::minimumWidth wide, and that a wider dialog or
 * a fixed-width one keeps its size.
 */
#include "widgets/DialogFit.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The fit is installed for one test and taken away after it.
class DialogFitTest : public ::testing::Test
{
protected:
    void SetUp() override { qApp->installEventFilter(&m_fit); }
    // Removing the filter keeps it from affecting tests that run later in the same process.
    void TearDown() override { qApp->removeEventFilter(&m_fit); }

    static QDialog *smallDialog(QDialog &dialog)
    {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("数量:"), &dialog));
        layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok, &dialog));
        return &dialog;
    }

    DialogFit m_fit;
};

TEST_F(DialogFitTest, NarrowDialogsAndMessageBoxesOpenReadablyWide)
{
    QDialog dialog;
    smallDialog(dialog)->show();
    const int wanted = DialogFit::minimumWidth(dialog);
    EXPECT_GE(wanted, 200);
    EXPECT_GE(dialog.width(), wanted);

    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("已保存。"), QMessageBox::Ok);
    int shownWidth = 0;
    // box.exec() blocks, so a zero-delay timer reads the width inside its event loop once the box
    // is shown, then done(0) ends it.
    QTimer::singleShot(0, &box, [&box, &shownWidth] {
        shownWidth = box.width();
        box.done(0);
    });
    box.exec();
    EXPECT_GE(shownWidth, wanted);
}

TEST_F(DialogFitTest, WiderAndFixedWidthDialogsKeepTheirSize)
{
    QDialog wide;
    smallDialog(wide)->resize(900, 300);
    wide.show();
    EXPECT_EQ(wide.width(), 900);

    QDialog fixed;
    // A fixed width of 150, below the fitted minimum, must stay 150.
    smallDialog(fixed)->setFixedWidth(150);
    fixed.show();
    EXPECT_EQ(fixed.width(), 150);
}

} // namespace
