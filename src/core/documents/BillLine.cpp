/*
 * Builds a bill line from picked goods, derives an expiry date from a shelf life, and tests
 * whether a figure keeps to a number of decimal places.
 */
#include "BillLine.h"
#include <cmath>

BillLine GoodsRow::toLine() const
{
    BillLine line;
    line.goodsId = goodsId;
    line.goodsName = goodsName;
    line.goodCode = goodCode;
    line.spec = spec;
    line.model = model;
    line.unitName = unitName;
    line.color = color;
    line.producingArea = producingArea;
    line.barCode = barCode;
    line.amount = 1;
    line.unitPrice = purchasePrice();
    line.subUnitRate = hasSubUnit && subUnitRate > 0 ? subUnitRate : 0;
    return line;
}

QDate expiryFrom(const QDate &produceDate, int keepQualityTerm, const QDate &current)
{
    if (!produceDate.isValid() || keepQualityTerm <= 0)
        return current;
    return produceDate.addDays(keepQualityTerm);
}

bool fitsDecimals(double value, int decimals)
{
    const double scaled = value * std::pow(10.0, decimals);
    // The tolerance grows with the scaled value. Example: 0.29 with 2 decimals scales to
    // 28.999999999999996, which rounds to 29 and differs by far less than 2.9e-5, so it fits.
    return std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, std::fabs(scaled));
}
