#pragma once

class QObject;
class QueryModel;
class QValidator;

// Captions and hidden key columns of the goods lists of the pickers (GoodsLookup::selectList()).
void setGoodsListColumns(QueryModel &model);

// Accepts plain non-negative decimal text with at most decimals places, as it is typed.
QValidator *decimalValidator(int decimals, QObject *parent);
