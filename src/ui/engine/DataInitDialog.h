#pragma once
#include <QDialog>

class AppContext;
class QCheckBox;

// "数据初始化" (TFm_DataInit): deletes the chosen kinds of documents and rebuilds the ledger and
// every balance from what remains.
class DataInitDialog : public QDialog
{
    Q_OBJECT
public:
    DataInitDialog(AppContext &ctx, QWidget *parent = nullptr);

private:
    QCheckBox *addBox(const char *objectName, const QString &caption, bool checked);
    void goodsToggled(bool checked);
    void confirm();

    AppContext &m_ctx;
    QList<QCheckBox *> m_documentBoxes;
    QCheckBox *m_goods = nullptr;
};
