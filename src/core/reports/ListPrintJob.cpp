/*
 * Turns a ListPrint into the layout and the run options that the report engine needs.
 */
#include "ListPrintJob.h"

ReportLayout listPrintLayout(Database &db, const ListPrint &print)
{
    // A typeId of 0 skips the store entirely; any other pair takes the store's choice, with
    // builtin passed as its fallback.
    return print.pair.typeId == 0 ? print.builtin : ReportLayoutStore(db).choose(print.pair, 0, print.builtin);
}

ReportRunOptions listPrintOptions(const ListPrint &print, const DecimalSettings &decimals, const QString &corpName)
{
    ReportRunOptions options;
    options.decimals = decimals;
    if (print.hideGoodsName)
        options.hiddenFields.insert(QStringLiteral("goodsname"));
    options.params.insert(QStringLiteral("corpname"), corpName);
    // Keys are lower-cased. Because QHash::insert replaces, a job param named CorpName in any case
    // overrides the corpName inserted above.
    for (auto it = print.params.cbegin(); it != print.params.cend(); ++it)
        options.params.insert(it.key().toLower(), it.value());
    options.labelTexts = print.labelTexts;
    options.finalPicture = print.finalPicture;
    return options;
}
