#pragma once

class QueryModel;

// Captions and hidden key columns of the goods lists of the pickers (GoodsLookup::selectList()).
void setGoodsListColumns(QueryModel &model);
