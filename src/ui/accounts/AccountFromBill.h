#pragma once
#include "accounts/AccountKind.h"
#include "widgets/Prompter.h"
#include <functional>

class AppContext;
class QAction;
class QMenu;
class QWidget;

// Adds 生成应收账款 (stock-out register) or 生成应付账款 (stock-in register) to a register's
// pop-up: a record for the selected bill, refused with a message when the bill has one already.
// prompter is the window's own and must live as long as the window.
QAction *AddAccountFromBillAction(QMenu *popup, QWidget *window, AppContext &ctx, AccountSide side,
                                  std::function<int()> billId, const Prompter &prompter);
