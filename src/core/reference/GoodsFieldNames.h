#pragma once
#include <QStringList>

class Database;

// The one-row caption tables of the goods: GoodFieldCustom (captions that replace the labels of
// GoodsName, GoodCode, Spec, Model, Brand, ProduceDate) and CustomField (names of CustomField1 … 6).
namespace GoodsFieldNames {
// Field names of GoodFieldCustom in the dialog's order, and their standard captions.
const QStringList &goodsFields();
const QStringList &standardCaptions();
// The stored texts, one per field (empty when none is set).
QStringList readGoodsFieldNames(Database &db);
void writeGoodsFieldNames(Database &db, const QStringList &names);
// FieldName1 … FieldName6.
QStringList readCustomFieldNames(Database &db);
void writeCustomFieldNames(Database &db, const QStringList &names);
// The caption the editor shows for CustomField1 … CustomField10: the stored name, else
// "自定义字段" + number.
QStringList customFieldCaptions(Database &db);
}
