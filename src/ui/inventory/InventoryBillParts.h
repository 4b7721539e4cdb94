#pragma once
#include "documents/BillLine.h"
#include "inventory/StockPick.h"
#include "StockPickDialog.h"
#include <functional>

class AppContext;
class QComboBox;
class QLineEdit;
class QWidget;

// Pieces the check and transfer bills share.

// A header text box with its object name and length limit.
QLineEdit *billTextBox(const char *name, int maxLength, QWidget *parent);
// A blank entry, then the storages the user may use (item data: StorageID).
void fillStorageBox(QComboBox *box, AppContext &ctx);
// Selects the storage; one the user may not use stays visible on an old bill.
void showStorage(QComboBox *box, AppContext &ctx, int storageId);
// Runs the tick-box picker; the ticked rows, empty when cancelled.
QList<StockPick> pickStock(AppContext &ctx, const StockPickDialog::Options &options, QWidget *parent,
                           const std::function<void(StockPickDialog *)> &hook);
// A bill line of a picked balance row: the goods and the storage, the stock under bookField.
BillLine billLineFromPick(const StockPick &pick, int storageId, const QString &bookField);
