#pragma once

class Ini;

// The duplicate rule of the goods editor, section [Goods] of Tessary.ini. The name always takes
// part; the other fields join it when their key is "1".
struct GoodsSettings
{
    bool notAllowRepeat = true;    // NotAllowRepeat: the check is on at all
    bool codeRepeat = true;        // GoodsCodeRepeat: same code as well
    bool specRepeat = true;        // SpecRepeat: same specification as well
    bool modelRepeat = true;       // ModelRepeat: same model as well

    // Missing keys read as "1": the settings dialog shows the rule the editor applies.
    static GoodsSettings read(const Ini &ini);
    // Writes all five keys as "1" or "0" (GoodsNameRepeat always "1").
    void write(const Ini &ini) const;
};
