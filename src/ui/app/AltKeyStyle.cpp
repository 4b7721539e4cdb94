/*
 * Reports Alt-key menu bar navigation as on; every other hint comes from the wrapped style.
 */
#include "AltKeyStyle.h"

int AltKeyStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    if (hint == SH_MenuBar_AltKeyNavigation)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
