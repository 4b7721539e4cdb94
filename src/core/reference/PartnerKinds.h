#pragma once
#include <QString>

struct Session;

// Partner kinds (CustomerInfo.CustomerKind / CustomerGroup.CustomerKind).
enum class PartnerKind : int { Supplier = 1, Customer = 2, Related = 3 };

// The texts of one kind on its screens, and the right that lets a user maintain it.
struct PartnerKindTexts
{
    QString windowCaption;    // the partner window
    QString nameCaption;      // the name column and the search dialog's name label
    QString editCaption;      // the edit dialog
    QString editNameLabel;
    QString searchCaption;
    int rightId;
    QString groupName;        // the group a new database has for the kind
};

const PartnerKindTexts &partnerKindTexts(PartnerKind kind);
// 1, 2 or 3; anything else is not a kind.
bool partnerKindFromInt(int value, PartnerKind *kind);
// Throws RuleError unless the session may maintain partners of the kind.
void requirePartnerRight(const Session &session, PartnerKind kind);
