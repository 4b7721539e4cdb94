#pragma once
#include "reference/Partners.h"
#include <QDialog>

class QLineEdit;

// The partner search (TFm_Customersearch), captioned by the kind: name, 联系人, 联系电话,
// 移动电话, 传真号码. Every filled field must be contained in the partner's; 确定(&O) accepts.
class PartnerSearchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PartnerSearchDialog(PartnerKind kind, QWidget *parent = nullptr);
    PartnerSearch conditions() const;

private:
    QLineEdit *m_name, *m_contactMan, *m_contactPhone, *m_mobilePhone, *m_faxNum;
};
