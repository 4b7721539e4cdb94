#pragma once
#include "reference/Partners.h"
#include "widgets/Prompter.h"
#include <QDialog>
#include <QHash>

class AppContext;
class QLineEdit;

// The partner editor (TFm_CustomerEdit): one page captioned by the kind. 确定(&O) stores the
// partner through the core (which also renames the partner on its stock-out bills); a rule the
// core refuses is shown and the dialog stays open. 取消(&C) and Esc leave everything as it was.
class PartnerEditDialog : public QDialog
{
    Q_OBJECT
public:
    PartnerEditDialog(AppContext &ctx, const PartnerRecord &record, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    // The partner as stored (its new key after adding one).
    const PartnerRecord &record() const { return m_record; }
    QLineEdit *edit(const QString &field) const { return m_edits.value(field); }

public slots:
    void accept() override;

private:
    AppContext &m_ctx;
    PartnerRecord m_record;
    Prompter m_prompter = Prompter::messageBoxes();
    QHash<QString, QLineEdit *> m_edits;    // by column name
};
