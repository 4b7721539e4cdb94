/*
 * Shared header helpers for the check and transfer bills: text boxes, a storage combo listing the
 * user's allowed storages, the tick-box stock picker, and the conversion of a picked balance row
 * into a bill line. fillStorageBox and showStorage work as a pair, because showStorage falls back
 * to the blank first entry that fillStorageBox adds.
 */
#include "InventoryBillParts.h"
#include "app/AppContext.h"
#include "data/StorageAccess.h"
#include "stockin/StockInLists.h"
#include <QComboBox>
#include <QLineEdit>

QLineEdit *billTextBox(const char *name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

void fillStorageBox(QComboBox *box, AppContext &ctx)
{
    // The blank entry carries 0, so index 0 stands for no storage.
    box->addItem(QString(), 0);
    for (const auto &[id, name] : StockInLists::storages(ctx.database(), StorageAccess(ctx.database()).allowedStorageIds(ctx.session)))
        box->addItem(name, id);
}

void showStorage(QComboBox *box, AppContext &ctx, int storageId)
{
    int index = box->findData(storageId);
    // A storage the user may not use is appended once, under its name or under its number when the
    // lookup finds nothing. For example, an old bill on storage 7 adds one entry with data 7.
    if (index < 0 && storageId != 0) {
        const KeyedNames names = StockInLists::storages(ctx.database(), {storageId});
        box->addItem(names.isEmpty() ? QString::number(storageId) : names.first().second, storageId);
        index = box->count() - 1;
    }
    // qMax turns a not-found -1 into the blank first entry.
    box->setCurrentIndex(qMax(index, 0));
}

QList<StockPick> pickStock(AppContext &ctx, const StockPickDialog::Options &options, QWidget *parent,
                           const std::function<void(StockPickDialog *)> &hook)
{
    StockPickDialog picker(ctx, options, parent);
    // The hook runs before exec, so a test can answer the picker.
    if (hook)
        hook(&picker);
    if (picker.exec() != QDialog::Accepted)
        return {};
    return picker.ticked();
}

BillLine billLineFromPick(const StockPick &pick, int storageId, const QString &bookField)
{
    BillLine line;
    line.goodsId = pick.goodsId;
    line.goodsName = pick.goodsName;
    line.goodCode = pick.goodCode;
    line.spec = pick.spec;
    line.model = pick.model;
    line.unitName = pick.unitName;
    line.storageId = storageId;
    line.amount = pick.amount;
    // The picked amount is stored twice: once in amount and once in the extra values under
    // bookField.
    line.extra.insert(bookField, pick.amount);
    return line;
}
