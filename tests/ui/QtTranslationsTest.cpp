/*
 * Checks that InstallQtTranslations makes Qt's own widgets appear in Chinese: standard dialog
 * buttons, the line edit's context menu, the default locale, and a file-dialog text that is added
 * separately. The fixture saves the default locale, installs the translator and skips the test
 * when none is returned. TearDown removes and deletes the translator and restores the saved
 * locale, so later tests get Qt's English texts.
 */
#include "app/QtTranslations.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Installs the translations for one test and takes them away again, so other tests keep Qt's
// English texts and the system locale.
class QtTranslationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_locale = QLocale();
        // A null translator means the Qt catalogue could not be loaded, and the test is skipped
        // rather than failed.
        m_translator = InstallQtTranslations(*QCoreApplication::instance());
        if (!m_translator)
            GTEST_SKIP() << "Qt's zh_CN translations are not installed (qt6-translations-l10n)";
    }
    void TearDown() override
    {
        if (m_translator) {
            QCoreApplication::removeTranslator(m_translator);
            delete m_translator;
        }
        // The installer changes the default locale as well, so it is restored whether or not a
        // translator was installed.
        QLocale::setDefault(m_locale);
    }

    QLocale m_locale;
    QTranslator *m_translator = nullptr;
};

TEST_F(QtTranslationsTest, StandardButtonsAndTheTextBoxMenuAreChinese)
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // Yes and No are matched by their first character only, so any text after it still passes.
    EXPECT_TRUE(box.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("是")));
    EXPECT_TRUE(box.button(QDialogButtonBox::No)->text().startsWith(QStringLiteral("否")));

    QLineEdit edit;
    edit.setText(QStringLiteral("abc"));
    // The caller owns the menu that createStandardContextMenu returns, so it is deleted when the
    // test ends.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // Guards against the loop below passing with no entries to check.
    ASSERT_FALSE(texts.isEmpty());
    for (const QString &text : texts) {
        bool chinese = false;
        // An entry passes when at least one of its characters is in the Han script.
        for (const QChar c : text)
            chinese = chinese || c.script() == QChar::Script_Han;
        EXPECT_TRUE(chinese) << text.toStdString();
    }
    // Installing the translations also makes Chinese the default locale.
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    // The file dialog's type column, which Qt's catalogue lacks.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("文件夹"));
}

} // namespace
