/*
 * Checks two widget helpers: the text input dialog's title, prompt wrapping, 255-character limit,
 * echo mode and returned value, and a combo box filled from a table with a leading blank entry and
 * each row's key kept as item data.
 */
#include "UiTestSupport.h"
#include "widgets/FillComboFromTable.h"
#include "widgets/InputText.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// Adds nothing to UiTest; it is needed for the database that the combo test fills from.
class WidgetHelpersTest : public UiTest
{
};

TEST_F(WidgetHelpersTest, InputTextLimitsMasksAndReturnsTheText)
{
    InputTextDialog plain(QStringLiteral("标题"), QStringLiteral("请输入:"), QStringLiteral("旧值"), false);
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("标题"));
    EXPECT_TRUE(plain.findChild<QLabel *>(QStringLiteral("Lbl_Prompt"))->wordWrap());
    // The 255 limit is checked again below on the masked dialog.
    EXPECT_EQ(plain.edit()->maxLength(), 255);
    EXPECT_EQ(plain.edit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(plain.value(), QStringLiteral("旧值"));

    InputTextDialog masked(QStringLiteral("口令"), QString(), QString(), true);
    EXPECT_EQ(masked.edit()->echoMode(), QLineEdit::Password);
    // 300 characters go in, but the edit's 255 limit truncates them, so value() returns 255.
    masked.edit()->setText(QString(300, QLatin1Char('a')));
    EXPECT_EQ(masked.value().size(), 255);
}

TEST_F(WidgetHelpersTest, ComboStartsWithTheBlankEntryAndKeepsKeys)
{
    db().exec(QStringLiteral("INSERT INTO StorageInfo (StorageName) VALUES (?)"), {QStringLiteral("一号库")});
    QComboBox combo;
    FillComboFromTable(&combo, db(), QStringLiteral("StorageInfo"), QStringLiteral("StorageName"), QStringLiteral("StorageID"));
    ASSERT_EQ(combo.count(), 2);
    // The first entry is three spaces with data -99, so "no choice" is distinguished from any real
    // key.
    EXPECT_EQ(combo.itemText(0), QStringLiteral("   "));
    EXPECT_EQ(combo.itemData(0).toInt(), -99);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("一号库"));
    // The real row carries its StorageID, greater than 0, as item data.
    EXPECT_GT(combo.itemData(1).toInt(), 0);
}
