/*
 * Checks how a dotted file version becomes the short label and the about text.
 */
#include "data/Version.h"
#include <gtest/gtest.h>

TEST(VersionTest, LabelsDropTheLastPartAndThenTheLastDot)
{
    struct Case { const char *file; const char *label; const char *about; };
    const Case cases[] = {
        {"1.11.0.0", "1.110", "1.110"},
        {"1.0.3.0", "1.03", "1.03"},
        {"2.5.12.7", "2.512", "2.512"},
        {"3.4", "3", "3.4"},
        {"7", "7", "7"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VersionLabelOf(QString::fromLatin1(c.file)), QString::fromLatin1(c.label)) << c.file;
        EXPECT_EQ(AboutVersionOf(QString::fromLatin1(c.file)), QString::fromLatin1(c.about)) << c.file;
    }
    EXPECT_EQ(GetVersionLabel(), VersionLabelOf(GetProgramVersion()));
    // The program's own version has exactly four parts (three dots).
    EXPECT_EQ(GetProgramVersion().count(QLatin1Char('.')), 3);
}
