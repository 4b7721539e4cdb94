#pragma once
#include "reference/PartnerKinds.h"
#include "widgets/Prompter.h"
#include <QString>

class AppContext;
class QWidget;

// What the partner picker returns: the chosen partner, or -1 and an empty name.
struct PartnerChoice
{
    int customerId = -1;
    QString customerName;
    bool chosen() const { return customerId > 0; }
};

// The partner picker of the bills and account screens: the partner window of the kind in a
// modal dialog, with 选择(&S) (or a double click / Enter on a row) to choose. Partners and groups
// can be maintained there as in the window of the main menu, when the user has the kind's right.
PartnerChoice SelectPartner(AppContext &ctx, PartnerKind kind, QWidget *parent = nullptr,
                            const Prompter &prompter = Prompter::messageBoxes());
