#pragma once
#include "AdminContext.h"

// "tessary-admin import WHAT …": each kind of import registers itself here from its own file, the
// way commands do (AdminCommandRegistration); name is WHAT, run gets the arguments after it.
QList<AdminCommand> &importCommands();
struct ImportCommandRegistration
{
    explicit ImportCommandRegistration(AdminCommand command) { importCommands().append(std::move(command)); }
};
