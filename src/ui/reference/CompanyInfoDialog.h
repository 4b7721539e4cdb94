#pragma once
#include "widgets/Prompter.h"
#include <QDialog>
#include <QHash>

class AppContext;
class QLineEdit;

// The company's details (TFm_CompanyInfo, "公司信息"). 确定(&O) stores them; the short name then
// is the running program's company name (session), as the next login would read it.
class CompanyInfoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CompanyInfoDialog(AppContext &ctx, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    QLineEdit *edit(const QString &field) const { return m_edits.value(field); }

public slots:
    void accept() override;

private:
    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    QHash<QString, QLineEdit *> m_edits;
};
