#pragma once
#include "widgets/Prompter.h"
#include <QDialog>
#include <functional>

class AppContext;
class OptionalDateEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
struct SystemOptions;

// 选项 (TFm_Option): the workstation's options on three pages 系统, 数据信息 and 背景图片.
// 确定 saves them (the core checks them first), 取消 closes without saving; 删除背景 takes
// effect at once. applied() runs whenever the main window should show new settings.
class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    OptionsDialog(AppContext &ctx, std::function<void()> applied, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }

    void accept() override;

private:
    QWidget *buildSystemPage();
    QWidget *buildDataPage();
    QWidget *buildBackgroundPage();
    void showOptions(const SystemOptions &options);
    SystemOptions collect() const;
    void chooseBackupFolder();
    void chooseBackground();
    void removeBackground();
    void showPreview(const QString &file);

    AppContext &m_ctx;
    std::function<void()> m_applied;
    Prompter m_prompter = Prompter::messageBoxes();
    QTabWidget *m_pages;
    QCheckBox *m_exitTip;
    QCheckBox *m_onlyAdminExport;
    QCheckBox *m_shipmentAmount;
    QCheckBox *m_setStartDate;
    OptionalDateEdit *m_startDate;
    QComboBox *m_stockType;
    QComboBox *m_shipmentType;
    QCheckBox *m_trayOn;
    QCheckBox *m_closeToMin;
    QGroupBox *m_decimalsGroup;
    QSpinBox *m_amount;
    QSpinBox *m_price;
    QSpinBox *m_money;
    QButtonGroup *m_outType;    // ids 1 先进先出, 2 按入库批次出库, 3 按库房出库
    QSpinBox *m_expiryWarnDays;
    QLineEdit *m_dataPath;
    QLineEdit *m_backupPath;
    QCheckBox *m_autoBack;
    QLineEdit *m_backgroundFile;
    QLabel *m_preview;
    QComboBox *m_backgroundMode;
};
