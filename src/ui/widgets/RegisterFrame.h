#pragma once
#include "Prompter.h"
#include "documents/RegisterPeriod.h"
#include "engine/StockTypes.h"
#include "reports/BoundSql.h"
#include "reports/TableExport.h"
#include <QHash>
#include <QWidget>
#include <functional>

class AppContext;
class DbError;
class DataGrid;
class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

// The frame every document register shares: a tool bar (添加 with a menu of kinds, 删除, 修改,
// the kind's exports, 退出), a search panel (fields added by the kind, 检索 with the period
// menu and a custom range, the period remembered in the settings file), the bill list, under a
// splitter the selected bill's lines with their own 导出, and a status bar. The kind supplies
// the statements and the add/edit/delete commands. From the keyboard: Enter in the search panel
// searches, and in the bill list Enter opens the bill, Delete deletes it and Insert adds one.
class RegisterFrame : public QWidget
{
    Q_OBJECT
public:
    RegisterFrame(AppContext &ctx, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const Prompter &prompter() const { return m_prompter; }

    DataGrid *billGrid() const { return m_bills; }
    DataGrid *lineGrid() const { return m_lines; }
    QToolBar *toolBar() const { return m_toolBar; }
    DateRange period() const { return m_period; }

    // The period by number (1 … 7): stored, applied, searched.
    void choosePeriod(int index);
    // 显示特定时间段记录 with a range already chosen.
    void chooseRange(const DateRange &range);
    // 检索: the last ten years up to tomorrow with the panel's texts.
    void searchAll();
    // Runs the list statement again and keeps the selected bill when it is still listed.
    void refresh();
    int currentBillId() const;
    bool selectBill(int id);

    void addDefault();
    // 添加 of a kind (1-based): runs the editor, then lists and selects the saved bill.
    void addKind(int kind);
    void editCurrent();
    void deleteCurrent();
    // 导出 of the line tool bar.
    void exportLines();

protected:
    // ---- what each register supplies
    virtual BoundSql billsStatement() const = 0;
    virtual BoundSql linesStatement(int billId) const = 0;
    // Runs the editor for a new bill of the kind (1-based); the key of a saved bill, else 0.
    virtual int addBill(int kind) = 0;
    virtual void editBill(int billId) = 0;
    // Asks and deletes; true when it deleted, or found the bill gone (the list is searched again).
    virtual bool deleteBill(int billId) = 0;
    virtual int defaultKind() const = 0;
    // Takes the search panel's conditions as the ones the list is read with; the list and its
    // exports use them until the next 检索 (the panel may be edited meanwhile).
    virtual void takePanelFilter() {}

    // Lists again (keeping the selected bill) when another workstation commits a document of the kind.
    void refreshOnRemoteChanges(StockDocKind kind);

    // ---- shared by the bill registers
    // After the editor: checks the posted totals of a saved bill, showing a failure (also a bill
    // another workstation deleted meanwhile).
    void checkPostedTotals(StockDocKind kind, int billId);
    // Runs a delete, showing a failure; true when it deleted or the bill was already gone.
    bool runDelete(const std::function<void()> &remove);
    // A question about the current bill followed by its number as the list shows it.
    QString aboutCurrentBill(const QString &question) const;
    // Shows a failure of an operation on the current bill (a bill gone named by its listed number).
    void showFailure(const DbError &error);

    // ---- for the register's constructor
    // keyField: the bill key column; layout files are objectName() + MainCfg/DetailCfg.Ini.
    void setUp(const QString &keyField, const QString &periodKey, const QStringList &kindNames,
               const QString &lineCaption, const QList<ExportColumn> &lineExportColumns, const QString &lineExportName);
    QGridLayout *searchPanel() const { return m_panel; }
    // A captioned text box of the search panel at (row, column); Enter in it runs 检索.
    QLineEdit *addPanelEdit(const QString &caption, const char *name, int row, int column);
    // Adds an entry after the kinds of the 添加 menu.
    QAction *addKindMenuAction(const QString &text, const char *objectName);
    // Adds a tool-bar action before 退出.
    QAction *addToolAction(const QString &text, const char *objectName);
    // The bill list's pop-up menu (添加(&A), 删除(&D), 修改(&E)), made on first use; the register
    // appends its own entries.
    QMenu *billPopup();
    void setStatusText(const QString &text);
    // The export wizard over the rows of a statement, numbered in a first field "序号".
    void exportRows(const QList<ExportColumn> &columns, const BoundSql &sql, const QString &defaultFileName,
                    const QString &title = {});
    // Applies the stored period (called by the register once its fields exist).
    void applyStoredPeriod();
    AppContext &ctx() const { return m_ctx; }

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void showLines();
    void buildPeriodMenu(QToolButton *button);
    void rememberActedBill(int id);

    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    QString m_keyField;
    int m_actedId = 0;                       // the bill 修改 or 删除 last ran on
    QHash<QString, QString> m_actedNumbers;  // its number by number column
    QString m_periodKey;
    DateRange m_period;
    QToolBar *m_toolBar;
    QAction *m_exit;
    QMenu *m_kindMenu;
    QMenu *m_billPopup = nullptr;
    QGridLayout *m_panel;
    DataGrid *m_bills;
    DataGrid *m_lines;
    QLabel *m_lineCaption;
    QString m_lineExportName;
    QStatusBar *m_status;
    QList<QWidget *> m_panelFields;    // the search panel's fields other than text boxes
};
