#pragma once
#include "BillLineGrid.h"
#include "GoodsPickerDialog.h"
#include "Prompter.h"
#include "documents/BillCounterpart.h"
#include "documents/BillProblem.h"
#include <QDialog>

class AppContext;
class CounterpartField;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The frame every bill editor shares: title, header fields (added by the bill kind), the line
// buttons 选择/删除/修改 with the bar-code field, the line grid, the footer fields, 保存/打印/关闭.
// It holds every edit until 保存; the save pipeline commits the cell being edited, drops blank
// lines, settles a typed counterpart (the one partner or department of that name; several: the
// user chooses; none: "…不存在，是否新建?" opens the editor prefilled, No refuses), validates (the first problem is shown and its field focused), stores through the kind's
// service in one transaction, says "保存成功" and reads the bill back. A bill changed elsewhere is
// reported and read again. Closing with unsaved changes asks first. Read-only bills keep only the
// widgets the kind leaves enabled.
// From the keyboard: the first empty header field (the counterpart of a new bill) has the focus,
// Enter moves through the header into the lines, F2 goes to the bar code and F3 back to the
// lines, Ctrl+S saves.
class BillEditorFrame : public QDialog
{
    Q_OBJECT
public:
    // Creates a counterpart of the name (the partner or department editor, prefilled); its key
    // and stored name, or nullopt when the user gave up.
    using CounterpartCreator = std::function<std::optional<std::pair<int, QString>>(const QString &name)>;

    BillEditorFrame(AppContext &ctx, QList<BillColumn> columns, QWidget *parent = nullptr);

    // Also says why a number typed into the line grid was refused.
    void setPrompter(Prompter prompter);
    const Prompter &prompter() const { return m_prompter; }
    // Quick creation of goods offered by the goods picker (hidden when not set).
    void setQuickAddGoods(QuickAddGoods quickAdd) { m_quickAdd = std::move(quickAdd); }

    BillLineGrid *lineGrid() const { return m_grid; }
    BillLineModel *lineModel() const { return m_model; }
    QLineEdit *barCodeEdit() const { return m_barCode; }

    // 保存: true when the bill was stored.
    bool save();
    // 打印: prints the stored bill; an unsaved or changed bill is to be saved first.
    void print();
    bool isDirty() const { return m_dirty; }
    bool isReadOnly() const { return m_readOnly; }

    // Line commands.
    // 选择: the goods picker by default; kinds that pick from balances replace it.
    virtual void pickGoods();
    void deleteLine();
    virtual void editLine();
    // Looks the bar-code field's text up and, after the confirmation, adds or increases a line.
    void scanBarCode();
    // Adds (or increases, same goods and storage) a scanned line without asking.
    int addScannedLine(const BillLine &line);
    // 串号 of the line of row in its dialog, starting with typed; true when confirmed.
    bool editSerials(int row, const QString &typed = {});
    // Serials the user agreed to receive although another receipt holds them in stock.
    const QStringList &agreedSerials() const { return m_agreedSerials; }

signals:
    // After each successful save, with the bill's key.
    void saved(int id);

protected:
    // ---- what each bill kind supplies
    virtual BillProblems validateBill() = 0;
    // Stores the bill (throws BillValidationError, ConcurrentChangeError, DbError) and shows the
    // stored bill; returns its key, or 0 when the user stopped the save at a question.
    virtual int storeBill() = 0;
    // Reads the stored bill again (after a change elsewhere).
    virtual void reloadBill() = 0;
    // The widget of a header field named in a problem; nullptr for line fields.
    virtual QWidget *widgetForField(const QString &field) = 0;
    // The storage new scanned lines take (the header's; -99 for several).
    virtual int headerStorageId() const = 0;
    // The confirmation of a scanned goods: the line to add, or nullopt. By default the storage
    // list of the bill, preset to the header's storage.
    virtual std::optional<BillLine> confirmScan(const GoodsRow &goods);
    // The question to ask before a serial joins a line; empty for none (the default).
    virtual QString serialQuestion(const QString &serial);
    void agreeSerials(const QStringList &serials) { m_agreedSerials += serials; }

    // ---- for the kind's constructor
    void setTitle(const QString &title);
    QGridLayout *headerLayout() const { return m_header; }
    QGridLayout *footerLayout() const { return m_footer; }
    // A text box by object name with a maximum length (0: none).
    QLineEdit *makeLineEdit(const char *name, int maxLength);
    QDateEdit *makeDateEdit(const char *name);
    // The footer: the captioned fields in one row, 备注 across it below.
    void setFooterFields(const QList<std::pair<QString, QLineEdit *>> &fields, QLineEdit *remark);
    // A header widget that read-only bills disable and whose edits count as unsaved changes.
    void addEditable(QWidget *widget);
    // Storages of the line cells and of the bar-code confirmation (the user's allowed ones).
    void setLineStorages(QList<std::pair<int, QString>> storages);
    const QList<std::pair<int, QString>> &lineStorages() const { return m_storages; }
    void setReadOnly(bool readOnly);
    // Bills whose lines come only from their own picker hide the bar-code field and 修改.
    void setFreeLineEntry(bool on);
    void setDirty(bool dirty) { m_dirty = dirty; }
    // Fills a line's goods from the pop-up of a goods cell.
    virtual void pickGoodsForLine(int row, const QString &text);
    // Appends lines from a picker (in place of a blank line being started) and puts the focus on
    // the first of them.
    void appendPickedLines(const QList<BillLine> &lines);
    // Where the goods cell of row is on the screen (for its pop-up).
    QRect lineCellRect(int row) const;
    // Makes row the current line and gives the grid the focus.
    void focusLine(int row);
    // Copies the goods columns of picked into the line of row.
    void setLineGoods(int row, const BillLine &picked);
    void setBarCodeHint(const QString &hint);
    // Shows 打印: storedId gives the saved bill's key (0: not saved), print prints it.
    void setPrintHandler(std::function<int()> storedId, std::function<void(int)> print);
    // The counterpart field the save settles, who may be the counterpart, and how a missing one
    // is created (none: a missing one is refused without asking).
    void setCounterpartRule(CounterpartField *field, CounterpartScope scope, CounterpartCreator create);
    // A drop-down beside 选择 with further ways of adding lines.
    void addSelectMenu(const QList<QAction *> &actions);
    AppContext &ctx() const { return m_ctx; }

    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The editable header fields in their grid order: Enter moves along them into the lines.
    QList<QWidget *> headerChain() const;
    // Tab order (header, lines, bar code, footer, buttons) and the first focus.
    void arrangeKeyboard();
    void focusFirstField();
    void nextHeaderField(QWidget *from);
    void showProblem(const BillProblem &problem);
    bool settleCounterpart();
    void dropBlankLines();
    bool confirmDiscard();
    // The 串号 cell is an Enter stop of a line that has serials or whose goods carried some.
    bool lineTakesSerials(int row);

    AppContext &m_ctx;
    Prompter m_prompter = Prompter::messageBoxes();
    QuickAddGoods m_quickAdd;
    CounterpartField *m_counterpart = nullptr;
    CounterpartScope m_counterpartScope;
    CounterpartCreator m_createCounterpart;
    QLabel *m_title;
    QGridLayout *m_header;
    QGridLayout *m_footer;
    BillLineModel *m_model;
    BillLineGrid *m_grid;
    QLineEdit *m_barCode;
    QLabel *m_barCodeHint;
    QHBoxLayout *m_lineBar;
    QList<QWidget *> m_lineButtons;
    QList<QWidget *> m_barCodeRow;
    QPushButton *m_save;
    QPushButton *m_print;
    std::function<int()> m_storedId;
    std::function<void(int)> m_printHandler;
    QList<QWidget *> m_editables;
    QList<std::pair<int, QString>> m_storages;
    QStringList m_agreedSerials;
    QHash<int, bool> m_serialGoods;    // goods id -> carried serials before
    bool m_dirty = false;
    bool m_readOnly = false;
    bool m_closing = false;
    QList<QWidget *> m_chain;
    bool m_arranged = false;
};
