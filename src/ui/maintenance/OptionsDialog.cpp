/*
 * Builds the 选项 dialog as three tabs from small factory helpers, fills the widgets from the
 * SystemOptions read from the ini file and from decimal settings loaded from the database, and on
 * 确定 collects the widgets back into SystemOptions and passes them with the decimals to
 * SaveSystemOptions. showOptions and collect mirror each other field by field, so a new option
 * must be added to both. A RuleError from saving returns the user to the 系统 page and the start
 * date, a DbError is shown as an error, and in both cases the dialog stays open. Removing the
 * background writes to the ini file at once and calls the applied callback.
 */
#include "OptionsDialog.h"
#include "app/AppContext.h"
#include "data/DecimalSettingsStore.h"
#include "maintenance/SystemOptions.h"
#include "reports/OkCancelButtons.h"
#include "reports/OptionalDateEdit.h"
#include "widgets/BrowseForFolder.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The helpers create parentless widgets with an object name; they are reparented when added to a
// page's layout.
QCheckBox *checkBox(const QString &text, const char *name)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox *dropDown(const QStringList &items, const char *name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    return combo;
}

// Limits each decimal setting to 0 through DecimalSettingsStore::kMaxDecimals places.
QSpinBox *decimalsBox(const char *name)
{
    auto *spin = new QSpinBox;
    spin->setObjectName(QLatin1String(name));
    spin->setRange(0, DecimalSettingsStore::kMaxDecimals);
    return spin;
}

QPushButton *browseButton(const QString &text, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    // With autoDefault off, a focused browse button does not become the button that Enter presses.
    button->setAutoDefault(false);
    return button;
}

QLineEdit *readOnlyLine(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

QWidget *page(const char *name)
{
    auto *widget = new QWidget;
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

OptionsDialog::OptionsDialog(AppContext &ctx, std::function<void()> applied, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_applied(std::move(applied)), m_pages(new QTabWidget)
{
    setObjectName(QStringLiteral("TFm_Option"));
    setWindowTitle(QStringLiteral("选项"));
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(buildSystemPage(), QStringLiteral("系统"));
    m_pages->addTab(buildDataPage(), QStringLiteral("数据信息"));
    m_pages->addTab(buildBackgroundPage(), QStringLiteral("背景图片"));

    const auto [ok, cancel] = MakeOkCancel(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    showOptions(SystemOptions::read(ctx.ini(), ctx.paths.AutoBackupDir));
    // Starting from the decimals in use means values still show when there is no connection or the
    // load fails.
    DecimalSettings decimals = ctx.decimals;
    if (ctx.isConnected()) {
        try {
            decimals = DecimalSettingsStore(*ctx.db).load();
        } catch (const DbError &) {
            // The dialog still opens; the decimals in use are shown instead.
        }
    }
    m_amount->setValue(decimals.amount);
    m_price->setValue(decimals.price);
    m_money->setValue(decimals.money);
    // Without a connection the decimal settings cannot be changed, matching the fact that none
    // were loaded from the database.
    m_decimalsGroup->setEnabled(ctx.isConnected());
    // Only an administrator can change the export restriction.
    m_onlyAdminExport->setEnabled(ctx.session.isAdministrator());
    try {
        // Without an open database the location comes from the configuration in the program
        // folder; if that throws, the error text fills the field and the dialog still opens.
        m_dataPath->setText(DatabaseLocation(ctx.db ? ctx.db->config() : DbConfig::fromIni(ctx.paths.ProgramDir)));
    } catch (const DbError &e) {
        m_dataPath->setText(e.message());
    }
    m_exitTip->setFocus();
}

QWidget *OptionsDialog::buildSystemPage()
{
    QWidget *system = page("TS_System");
    m_exitTip = checkBox(QStringLiteral("退出系统时提示"), "Chk_ExitTip");
    m_onlyAdminExport = checkBox(QStringLiteral("只允许管理员导出库存表所有字段"), "Chk_OnlyAdminExportData");
    m_shipmentAmount = checkBox(QStringLiteral("出库数量不能大于库存数量"), "Chk_ShipmentAmount");
    m_setStartDate = checkBox(QStringLiteral("设定单据录入起始日期"), "Chk_SetStartDate");
    m_startDate = new OptionalDateEdit(DateDefault::Empty);
    m_startDate->setObjectName(QStringLiteral("Edt_BillStartDate"));
    m_stockType = dropDown({QStringLiteral("采购收货入库"), QStringLiteral("销售退货入库"), QStringLiteral("生产产品入库"),
                            QStringLiteral("领用退货入库"), QStringLiteral("借货入库"), QStringLiteral("借出还入")},
                           "Cmb_StockType");
    m_shipmentType = dropDown({QStringLiteral("采购退货出库"), QStringLiteral("销售提货出库"), QStringLiteral("领用出库"),
                               QStringLiteral("借货出库"), QStringLiteral("借入还出")},
                              "Cmb_ShipmentType");
    m_trayOn = checkBox(QStringLiteral("最小化到托盘区"), "Chk_TrayOn");
    m_closeToMin = checkBox(QStringLiteral("关闭窗口时到托盘区"), "Chk_CloseToMin");

    m_decimalsGroup = new QGroupBox(QStringLiteral("小数位置设置"));
    m_decimalsGroup->setObjectName(QStringLiteral("Grp_Decimals"));
    m_amount = decimalsBox("Spn_Amount");
    m_price = decimalsBox("Spn_Price");
    m_money = decimalsBox("Spn_Money");
    auto *decimals = new QFormLayout(m_decimalsGroup);
    decimals->addRow(QStringLiteral("数量"), m_amount);
    decimals->addRow(QStringLiteral("单价"), m_price);
    decimals->addRow(QStringLiteral("金额"), m_money);

    auto *outTypeGroup = new QGroupBox(QStringLiteral("出库方式"));
    outTypeGroup->setObjectName(QStringLiteral("Grp_OutType"));
    m_outType = new QButtonGroup(this);
    auto *outTypes = new QVBoxLayout(outTypeGroup);
    // The ids 1 to 3 become button ids: showOptions selects a radio by id and collect reads
    // checkedId.
    const std::pair<int, const char *> outTypeNames[] = {
        {1, "先进先出(&1)"}, {2, "按入库批次出库(&2)"}, {3, "按库房出库(&3)"}};
    for (const auto &[id, text] : outTypeNames) {
        auto *radio = new QRadioButton(QString::fromUtf8(text));
        radio->setObjectName(QStringLiteral("Rdo_OutType%1").arg(id));
        m_outType->addButton(radio, id);
        outTypes->addWidget(radio);
    }
    m_expiryWarnDays = new QSpinBox;
    m_expiryWarnDays->setObjectName(QStringLiteral("Spn_ExpiryWarnDays"));
    m_expiryWarnDays->setRange(0, SystemOptions::kMaxExpiryWarnDays);
    m_expiryWarnDays->setSuffix(QStringLiteral(" 天"));
    auto *expiry = new QFormLayout;
    expiry->addRow(QStringLiteral("批次到期预警"), m_expiryWarnDays);
    outTypes->addLayout(expiry);

    auto *startDate = new QHBoxLayout;
    startDate->addWidget(m_setStartDate);
    startDate->addWidget(m_startDate);
    startDate->addStretch();
    auto *kinds = new QFormLayout;
    kinds->addRow(QStringLiteral("默认入库方式"), m_stockType);
    kinds->addRow(QStringLiteral("默认出库方式"), m_shipmentType);

    auto *left = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(m_exitTip), static_cast<QWidget *>(m_onlyAdminExport),
                       static_cast<QWidget *>(m_shipmentAmount)})
        left->addWidget(w);
    left->addLayout(startDate);
    left->addLayout(kinds);
    left->addWidget(m_trayOn);
    left->addWidget(m_closeToMin);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(m_decimalsGroup);
    right->addWidget(outTypeGroup);
    right->addStretch();
    auto *layout = new QHBoxLayout(system);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // toggled fires only on a change, which is why showOptions sets the date edit's enabled state
    // itself as well.
    connect(m_setStartDate, &QCheckBox::toggled, m_startDate, &QWidget::setEnabled);
    return system;
}

QWidget *OptionsDialog::buildDataPage()
{
    QWidget *data = page("TS_Data");
    m_dataPath = readOnlyLine("Edt_DataPath");
    m_backupPath = readOnlyLine("Edt_AutoBackPath");
    QPushButton *browse = browseButton(QStringLiteral("…(&B)"), "Btn_AutoBackPath");
    m_autoBack = checkBox(QStringLiteral("退出系统时自动备份数据"), "Chk_AutoBack");
    auto *backup = new QHBoxLayout;
    backup->addWidget(m_backupPath, 1);
    backup->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("数据文件路径"), m_dataPath);
    form->addRow(QStringLiteral("自动备份路径"), backup);
    auto *layout = new QVBoxLayout(data);
    layout->addLayout(form);
    layout->addWidget(m_autoBack);
    layout->addStretch();
    connect(browse, &QPushButton::clicked, this, &OptionsDialog::chooseBackupFolder);
    return data;
}

QWidget *OptionsDialog::buildBackgroundPage()
{
    QWidget *background = page("TS_Background");
    m_backgroundFile = readOnlyLine("Edt_BackGroundFile");
    QPushButton *browse = browseButton(QStringLiteral("…(&F)"), "Btn_BackGroundFile");
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("Img_Preview"));
    m_preview->setFixedSize(240, 160);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setAlignment(Qt::AlignCenter);
    m_backgroundMode = dropDown({QStringLiteral("居中"), QStringLiteral("平铺"), QStringLiteral("拉伸"), QStringLiteral("左端对齐")},
                                "Cmb_BackGroundMode");
    auto *remove = new QPushButton(QStringLiteral("删除背景(&D)"));
    remove->setObjectName(QStringLiteral("Btn_DeleteBackground"));
    remove->setAutoDefault(false);

    auto *file = new QHBoxLayout;
    file->addWidget(m_backgroundFile, 1);
    file->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("主窗口背景图片"), file);
    form->addRow(QStringLiteral("位置"), m_backgroundMode);
    auto *layout = new QVBoxLayout(background);
    layout->addLayout(form);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    layout->addWidget(remove, 0, Qt::AlignRight);
    layout->addStretch();
    connect(browse, &QPushButton::clicked, this, &OptionsDialog::chooseBackground);
    connect(remove, &QPushButton::clicked, this, &OptionsDialog::removeBackground);
    return background;
}

void OptionsDialog::showOptions(const SystemOptions &o)
{
    m_exitTip->setChecked(o.exitTip);
    m_onlyAdminExport->setChecked(o.onlyAdminExportData);
    m_shipmentAmount->setChecked(o.shipmentAmount);
    m_setStartDate->setChecked(o.setStartDate);
    m_startDate->setValue(o.billStartDate);
    m_startDate->setEnabled(o.setStartDate);
    m_stockType->setCurrentIndex(o.stockType);
    m_shipmentType->setCurrentIndex(o.shipmentType);
    m_trayOn->setChecked(o.trayOn);
    m_closeToMin->setChecked(o.closeToMin);
    m_backupPath->setText(o.autoBackPath);
    m_autoBack->setChecked(o.autoBack);
    m_backgroundFile->setText(o.backgroundFile);
    m_backgroundMode->setCurrentIndex(o.backgroundMode);
    // An outType with no matching button, such as 0, leaves every radio unchecked.
    if (QAbstractButton *outType = m_outType->button(o.outType))
        outType->setChecked(true);
    m_expiryWarnDays->setValue(o.expiryWarnDays);
    showPreview(o.backgroundFile);
}

SystemOptions OptionsDialog::collect() const
{
    SystemOptions o;
    o.exitTip = m_exitTip->isChecked();
    o.onlyAdminExportData = m_onlyAdminExport->isChecked();
    o.shipmentAmount = m_shipmentAmount->isChecked();
    o.setStartDate = m_setStartDate->isChecked();
    o.billStartDate = m_startDate->value();
    o.stockType = m_stockType->currentIndex();
    o.shipmentType = m_shipmentType->currentIndex();
    o.trayOn = m_trayOn->isChecked();
    o.closeToMin = m_closeToMin->isChecked();
    o.autoBackPath = m_backupPath->text();
    o.autoBack = m_autoBack->isChecked();
    o.backgroundFile = m_backgroundFile->text();
    o.backgroundMode = m_backgroundMode->currentIndex();
    // checkedId is -1 when no radio is checked; qMax turns that into 0, the same value that
    // showOptions leaves unchecked.
    o.outType = qMax(0, m_outType->checkedId());
    o.expiryWarnDays = m_expiryWarnDays->value();
    return o;
}

void OptionsDialog::accept()
{
    // The decimals are saved alongside, not as part of, SystemOptions.
    const DecimalSettings decimals{m_amount->value(), m_price->value(), m_money->value()};
    try {
        SaveSystemOptions(m_ctx, collect(), decimals);
    } catch (const RuleError &e) {
        // A rule violation switches to the 系统 page and focuses the start date field, and the
        // dialog stays open.
        m_pages->setCurrentIndex(0);
        m_startDate->setFocus();
        m_prompter.information(this, e.message());
        return;
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    // applied runs only after a successful save, so the main window reads the settings that were
    // stored.
    if (m_applied)
        m_applied();
    QDialog::accept();
}

void OptionsDialog::chooseBackupFolder()
{
    QString folder;
    // The field changes only when a folder was confirmed in the browser.
    if (BrowseForFolder(this, QStringLiteral("请选择文件自动备份目录"), m_backupPath->text(), folder))
        m_backupPath->setText(folder);
}

void OptionsDialog::chooseBackground()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("主窗口背景图片"), m_backgroundFile->text(),
                                                      QStringLiteral("图片文件(*.jpg *.jpeg *.bmp *.png)"));
    // A cancelled file dialog returns an empty name and the current picture is kept.
    if (file.isEmpty())
        return;
    m_backgroundFile->setText(file);
    // The index is -1 after removeBackground, so a newly chosen picture gets mode 2 unless one is
    // already set.
    if (m_backgroundMode->currentIndex() < 0)
        m_backgroundMode->setCurrentIndex(2);   // 拉伸, as the main window shows a picture by default
    showPreview(file);
}

void OptionsDialog::removeBackground()
{
    m_backgroundFile->clear();
    // Index -1 clears the selection and is the marker chooseBackground tests for.
    m_backgroundMode->setCurrentIndex(-1);
    showPreview({});
    // Takes effect at once, whether the dialog is then confirmed or cancelled.
    SystemOptions::clearBackground(m_ctx.ini());
    if (m_applied)
        m_applied();
}

void OptionsDialog::showPreview(const QString &file)
{
    QImage image;
    // An empty path skips reading; an unreadable file also yields a null image, and both clear the
    // preview.
    if (!file.isEmpty())
        image = QImageReader(file).read();
    if (image.isNull()) {
        m_preview->clear();
        return;
    }
    // The picture fits the 240×160 label keeping its proportions: e.g. 1920×1080 becomes 240×135.
    m_preview->setPixmap(QPixmap::fromImage(image.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
