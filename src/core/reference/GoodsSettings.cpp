/*
 * Reads and writes the goods editor's duplicate-check flags in the [Goods] ini section. read and
 * write use the same key names, except GoodsNameRepeat, which is only ever written.
 */
#include "GoodsSettings.h"
#include "data/Ini.h"

namespace {
const QString kSection = QStringLiteral("Goods");
// Flags are stored as the text "1" or "0".
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
}

GoodsSettings GoodsSettings::read(const Ini &ini)
{
    GoodsSettings s;
    // Every key defaults to true, so a missing key reads as on.
    s.notAllowRepeat = ini.ReadBool(kSection, QStringLiteral("NotAllowRepeat"), true);
    s.codeRepeat = ini.ReadBool(kSection, QStringLiteral("GoodsCodeRepeat"), true);
    s.specRepeat = ini.ReadBool(kSection, QStringLiteral("SpecRepeat"), true);
    s.modelRepeat = ini.ReadBool(kSection, QStringLiteral("ModelRepeat"), true);
    return s;
}

void GoodsSettings::write(const Ini &ini) const
{
    ini.WriteIni(kSection, QStringLiteral("NotAllowRepeat"), flag(notAllowRepeat));
    // The name always takes part in the rule, so its key is written as "1" whatever the fields
    // hold.
    ini.WriteIni(kSection, QStringLiteral("GoodsNameRepeat"), flag(true));
    ini.WriteIni(kSection, QStringLiteral("GoodsCodeRepeat"), flag(codeRepeat));
    ini.WriteIni(kSection, QStringLiteral("SpecRepeat"), flag(specRepeat));
    ini.WriteIni(kSection, QStringLiteral("ModelRepeat"), flag(modelRepeat));
}
