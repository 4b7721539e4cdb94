/*
 * Maps each partner kind to its fixed screen texts and right, turns a stored integer into a kind,
 * and checks a session's right for a kind by reading the right id from that kind's texts.
 */
#include "PartnerKinds.h"
#include "access/AccessGuard.h"
#include "access/Rights.h"
#include "access/Session.h"
#include "data/DbError.h"

const PartnerKindTexts &partnerKindTexts(PartnerKind kind)
{
    // The three text sets are built on the first call and live for the whole program, so the
    // returned references stay valid.
    static const PartnerKindTexts suppliers{QStringLiteral("供应商资料"), QStringLiteral("供应商名称"), QStringLiteral("供应商资料"),
                                            QStringLiteral("供应商名称"), QStringLiteral("供应商查询"), RightId::Suppliers};
    static const PartnerKindTexts customers{QStringLiteral("客户资料"), QStringLiteral("客户名称"), QStringLiteral("客户资料"),
                                            QStringLiteral("客户名称"), QStringLiteral("客户查询"), RightId::Customers};
    static const PartnerKindTexts related{QStringLiteral("往来单位信息"), QStringLiteral("往来单位名称"), QStringLiteral("往来单位信息"),
                                          QStringLiteral("单位名称"), QStringLiteral("往来单位查询"), RightId::RelatedCompanies};
    switch (kind) {
    case PartnerKind::Supplier:
        return suppliers;
    case PartnerKind::Customer:
        return customers;
    case PartnerKind::Related:
        // Related breaks out to the shared return, so any value outside the three enumerators also
        // gets the related texts.
        break;
    }
    return related;
}

bool partnerKindFromInt(int value, PartnerKind *kind)
{
    // The bounds are the enum's values 1 to 3. On false, *kind is left untouched.
    if (value < 1 || value > 3)
        return false;
    *kind = static_cast<PartnerKind>(value);
    return true;
}

void requirePartnerRight(const Session &session, PartnerKind kind)
{
    AccessGuard::requireRight(session, partnerKindTexts(kind).rightId);
}
