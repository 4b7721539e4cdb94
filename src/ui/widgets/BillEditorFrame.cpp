/*
 * Implements the shared bill editor: a title, a header grid filled by subclasses, a line bar with
 * pick, delete, edit and barcode entry, the line grid over BillLineModel, a footer, and save,
 * print and close buttons. Subclasses supply the header widgets, the counterpart rule, the
 * storages and the steps validateBill, storeBill, reloadBill, confirmScan and widgetForField. save
 * runs commit, blank-line removal, counterpart settling, validation and storing, in that order.
 * m_dirty is set by edits of lines and registered widgets and gates printing and the discard
 * question. On first show the header's editables are chained so that Enter walks through them into
 * the grid.
 */
#include "BillEditorFrame.h"
#include "BarCodeConfirmDialog.h"
#include "CounterpartField.h"
#include "GoodsLineDialog.h"
#include "GoodsPopupDialog.h"
#include "GuardedSlot.h"
#include "SerialNumbersDialog.h"
#include "documents/SerialStock.h"
#include "app/AppContext.h"
#include "data/TextHelpers.h"
#include "documents/GoodsLookup.h"
#include "reference/CommonPhraseService.h"
#include "reference/CommonPhraseWindow.h"
#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QShortcut>
#include <QApplication>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Buttons never become auto-default, so Enter in a field does not press one of them.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
}

BillEditorFrame::BillEditorFrame(AppContext &ctx, QList<BillColumn> columns, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("Lbl_Title"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    layout->addWidget(m_title);
    m_header = new QGridLayout;
    layout->addLayout(m_header);

    auto *lineBar = m_lineBar = new QHBoxLayout;
    auto *pick = button(QStringLiteral("选择(&T)"), "SB_Select", this);
    auto *remove = button(QStringLiteral("删除(&D)"), "SB_Delete", this);
    auto *edit = button(QStringLiteral("修改(&E)"), "SB_Edit", this);
    m_lineButtons = {pick, remove, edit};
    lineBar->addWidget(pick);
    lineBar->addWidget(remove);
    lineBar->addWidget(edit);
    lineBar->addSpacing(20);
    auto *barCodeLabel = new QLabel(QStringLiteral("条形码(F2)"), this);
    lineBar->addWidget(barCodeLabel);
    m_barCode = new QLineEdit(this);
    m_barCode->setObjectName(QStringLiteral("Edt_BarCode"));
    m_barCode->setMaximumWidth(220);
    barCodeLabel->setBuddy(m_barCode);
    lineBar->addWidget(m_barCode);
    m_barCodeHint = new QLabel(QStringLiteral("(输入条形码可快速入库)"), this);
    m_barCodeHint->setStyleSheet(QStringLiteral("color: blue;"));
    lineBar->addWidget(m_barCodeHint);
    m_barCodeRow = {barCodeLabel, m_barCode, m_barCodeHint};
    lineBar->addStretch();
    layout->addLayout(lineBar);

    m_model = new BillLineModel(std::move(columns), ctx.decimals, this);
    // The model asks for shelf life and total stock by goods key through these callbacks. A goods
    // key that is not found gives a shelf life of 0.
    m_model->setShelfLife([this](int goodsId) {
        const std::optional<GoodsRow> goods = GoodsLookup(m_ctx.database()).byId(goodsId);
        return goods ? goods->keepQualityTerm : 0;
    });
    m_model->setStockTotal([this](int goodsId) { return GoodsLookup(m_ctx.database()).stockTotal(goodsId); });
    m_grid = new BillLineGrid(m_model, this);
    // Text typed into a goods cell opens the goods pop-up through pickGoodsForLine. A database
    // error is shown instead of escaping the delegate.
    m_grid->view()->delegate()->setGoodsHandler([this](int row, const QString &text) {
        RunGuarded(this, m_prompter, [&] { pickGoodsForLine(row, text); });
    });
    layout->addWidget(m_grid, 1);
    // The PNs cell opens the serial dialog. The callback reports whether it was confirmed, and a
    // guarded error counts as not confirmed.
    m_grid->view()->setDialogCells({QStringLiteral("PNs")}, [this](int row, const QString &, const QString &typed) {
        bool confirmed = false;
        RunGuarded(this, m_prompter, [&] { confirmed = editSerials(row, typed); });
        return confirmed;
    });
    // Enter stops at the PNs cell only on lines that take serials; on other lines it passes the
    // cell by.
    m_grid->view()->setEntryStop([this](int row, const QString &field) { return field == QLatin1String("PNs") && lineTakesSerials(row); });
    // The cached answers about which goods carry serials are dropped whenever the model is reset.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_serialGoods.clear(); });

    m_footer = new QGridLayout;
    layout->addLayout(m_footer);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_save = button(QStringLiteral("保存(&S)"), "SB_Save", this);
    m_print = button(QStringLiteral("打印(&P)"), "SB_Print", this);
    // The print button stays hidden until setPrintHandler is called.
    m_print->hide();
    auto *close = button(QStringLiteral("关闭(&C)"), "SB_Close", this);
    bottom->addWidget(m_save);
    bottom->addWidget(m_print);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(1000, 640);

    // Every command of the editor runs guarded: a database error shows its message and the
    // editor stays open with what was typed.
    connect(pick, &QPushButton::clicked, this, GuardedSlot(this, &BillEditorFrame::pickGoods));
    connect(remove, &QPushButton::clicked, this, GuardedSlot(this, &BillEditorFrame::deleteLine));
    connect(edit, &QPushButton::clicked, this, GuardedSlot(this, &BillEditorFrame::editLine));
    connect(m_barCode, &QLineEdit::returnPressed, this, GuardedSlot(this, &BillEditorFrame::scanBarCode));
    connect(m_save, &QPushButton::clicked, this, GuardedSlot(this, &BillEditorFrame::save));
    connect(m_print, &QPushButton::clicked, this, GuardedSlot(this, &BillEditorFrame::print));
    connect(close, &QPushButton::clicked, this, GuardedSlot(this, &BillEditorFrame::reject));
    // Any line edit marks the bill unsaved, which matters for print and for the close question.
    connect(m_model, &BillLineModel::linesEdited, this, [this] { m_dirty = true; });
    connect(m_grid->view(), &BillLineView::deleteRequested, this, GuardedSlot(this, &BillEditorFrame::deleteLine));
    // The line buttons are reached by their letters; Tab stays among the fields.
    for (QWidget *w : std::as_const(m_lineButtons))
        w->setFocusPolicy(Qt::NoFocus);
    // Helper that binds a key to a guarded slot on this dialog.
    const auto shortcut = [this](const QKeySequence &keys, auto slot) {
        auto *s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, this, GuardedSlot(this, slot));
    };
    // F2 acts only while the barcode field is usable. It commits the cell being edited before
    // moving the focus, so that typed value is kept.
    shortcut(QKeySequence(Qt::Key_F2), [this] {
        if (m_barCode->isVisible() && m_barCode->isEnabled()) {
            m_grid->view()->commitEditing();
            m_barCode->setFocus(Qt::ShortcutFocusReason);
            m_barCode->selectAll();
        }
    });
    shortcut(QKeySequence(Qt::Key_F3), [this] {
        m_grid->view()->commitEditing();
        m_grid->view()->enterGrid();
    });
    // Ctrl+S saves only while the save button is shown and enabled, which mirrors clicking it.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (m_save->isVisible() && m_save->isEnabled())
            save();
    });
    // Read failures are shown through a queued call, after the model's current work returns, not
    // from inside it.
    connect(m_model, &BillLineModel::readFailed, this, [this](const QString &message) { m_prompter.error(this, message); },
            Qt::QueuedConnection);
}

void BillEditorFrame::setPrompter(Prompter prompter)
{
    m_prompter = std::move(prompter);
    m_grid->view()->delegate()->setPrompter(m_prompter);
}

void BillEditorFrame::setPrintHandler(std::function<int()> storedId, std::function<void(int)> print)
{
    m_storedId = std::move(storedId);
    m_printHandler = std::move(print);
    m_print->show();
}

void BillEditorFrame::print()
{
    if (!m_printHandler)
        return;
    // The print reads the stored bill: what is on screen but unsaved would not appear.
    const int id = m_storedId();
    if (id == 0 || m_dirty) {
        m_prompter.information(this, QStringLiteral("请先保存单据再打印!"));
        return;
    }
    m_printHandler(id);
}

void BillEditorFrame::setTitle(const QString &title)
{
    m_title->setText(title);
}

QLineEdit *BillEditorFrame::makeLineEdit(const char *name, int maxLength)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    // A maxLength of 0 or less keeps QLineEdit's own limit.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QDateEdit *BillEditorFrame::makeDateEdit(const char *name)
{
    auto *date = new QDateEdit(this);
    date->setObjectName(QLatin1String(name));
    date->setDisplayFormat(kDateFormat);
    date->setCalendarPopup(true);
    return date;
}

void BillEditorFrame::setFooterFields(const QList<std::pair<QString, QLineEdit *>> &fields, QLineEdit *remark)
{
    // Footer fields sit in pairs on row 0, so column ends at twice the field count. The remark row
    // spans columns 1 to column-1: with three fields, column is 6 and the span is 5.
    int column = 0;
    for (const auto &[text, edit] : fields) {
        m_footer->addWidget(new QLabel(text, this), 0, column++);
        m_footer->addWidget(edit, 0, column++);
    }
    m_footer->addWidget(new QLabel(QStringLiteral("备注"), this), 1, 0);
    // The remark's phrase button stays usable on a final bill, like the remark itself.
    auto *phrase = new QPushButton(QStringLiteral("常用语..."), this);
    phrase->setObjectName(QStringLiteral("SB_Phrase"));
    phrase->setAutoDefault(false);
    phrase->setToolTip(QStringLiteral("从常用语中选择备注"));
    auto *remarkRow = new QHBoxLayout;
    remarkRow->addWidget(remark, 1);
    remarkRow->addWidget(phrase);
    m_footer->addLayout(remarkRow, 1, 1, 1, column - 1);
    connect(phrase, &QPushButton::clicked, this, GuardedSlot(this, [this, remark] {
        const QString text = PickCommonPhrase(this, m_ctx, CommonPhraseService::kBillRemark, m_prompter);
        // An empty pick, or one equal to the current remark, changes nothing and keeps the bill
        // clean.
        if (!text.isEmpty() && text != remark->text()) {
            remark->setText(text);
            setDirty(true);
        }
    }));
}

void BillEditorFrame::setBarCodeHint(const QString &hint)
{
    m_barCodeHint->setText(hint);
}

void BillEditorFrame::addSelectMenu(const QList<QAction *> &actions)
{
    auto *more = new QToolButton(this);
    more->setObjectName(QStringLiteral("SB_SelectMenu"));
    more->setArrowType(Qt::DownArrow);
    more->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(more);
    menu->addActions(actions);
    more->setMenu(menu);
    // The menu arrow goes right after the pick button and joins m_lineButtons, so read-only mode
    // disables it too.
    m_lineBar->insertWidget(1, more);
    m_lineButtons.append(more);
}

// Registered widgets are disabled in read-only mode and join the Enter chain when they are in the
// header. They mark the bill dirty only on user actions (textEdited, activated, userDateChanged),
// not on changes made in code.
void BillEditorFrame::addEditable(QWidget *widget)
{
    m_editables.append(widget);
    auto dirty = [this] { m_dirty = true; };
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        connect(edit, &QLineEdit::textEdited, this, dirty);
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        connect(combo, &QComboBox::activated, this, dirty);
    else if (auto *date = qobject_cast<QDateEdit *>(widget))
        connect(date, &QDateEdit::userDateChanged, this, dirty);
}

// One storage list feeds three places: the model's names, the delegate's choices and the scan
// confirmation dialog.
void BillEditorFrame::setLineStorages(QList<std::pair<int, QString>> storages)
{
    QHash<int, QString> names;
    for (const auto &[id, name] : storages)
        names.insert(id, name);
    m_model->setStorageNames(names);
    m_grid->view()->delegate()->setStorages(storages);
    m_storages = std::move(storages);
}

void BillEditorFrame::setFreeLineEntry(bool on)
{
    for (QWidget *w : std::as_const(m_barCodeRow))
        w->setVisible(on);
    // Index 2 is still the edit button, because the select-menu arrow is appended after it.
    m_lineButtons.value(2)->setVisible(on);
}

void BillEditorFrame::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (QWidget *w : std::as_const(m_editables))
        w->setEnabled(!readOnly);
    for (QWidget *w : std::as_const(m_lineButtons))
        w->setEnabled(!readOnly);
    m_barCode->setEnabled(!readOnly);
    m_model->setReadOnly(readOnly);
}

void BillEditorFrame::dropBlankLines()
{
    // The loop runs backwards so that removing a row does not shift rows not yet visited. A line
    // is blank when it has no goods key and a blank name.
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        const BillLine line = m_model->line(row);
        if (line.goodsId == 0 && line.goodsName.trimmed().isEmpty())
            m_model->removeLine(row);
    }
}

void BillEditorFrame::showProblem(const BillProblem &problem)
{
    m_prompter.information(this, problem.message);
    // A problem on a line selects that line's cell, falling back to column 0 when the field is not
    // a column. Otherwise the focus goes to the header widget the subclass maps the field to, if
    // there is one.
    if (problem.line >= 0) {
        const int column = m_model->columnOf(problem.field);
        m_grid->view()->setCurrentIndex(m_model->index(problem.line, qMax(0, column)));
        m_grid->view()->setFocus();
    } else if (QWidget *widget = widgetForField(problem.field)) {
        widget->setFocus();
    }
}

void BillEditorFrame::setCounterpartRule(CounterpartField *field, CounterpartScope scope, CounterpartCreator create)
{
    m_counterpart = field;
    m_counterpartScope = std::move(scope);
    m_createCounterpart = std::move(create);
}

bool BillEditorFrame::settleCounterpart()
{
    // A blank name is the validator's; a chosen key the save checks against the stored rows.
    const QString name = m_counterpart ? m_counterpart->name() : QString();
    if (name.isEmpty() || m_counterpart->id() > 0)
        return true;
    // One match is taken silently and several open a chooser. None leads to the creation question,
    // but only when a creator is set.
    const QList<CounterpartMatch> matches = BillCounterpart::named(m_ctx.database(), m_counterpartScope, name);
    if (matches.size() == 1) {
        m_counterpart->choose(matches.first().id, matches.first().name);
        return true;
    }
    const BillProblem refusal{QString(), BillCounterpart::chooseMessage(m_counterpartScope)};
    if (matches.size() > 1) {
        QInputDialog dialog(this);
        dialog.setObjectName(QStringLiteral("Dlg_ChooseCounterpart"));
        dialog.setWindowTitle(m_counterpartScope.label);
        dialog.setLabelText(QStringLiteral("有多个名为“%1”的%2，请选择:").arg(name, m_counterpartScope.label));
        QStringList items;
        for (const CounterpartMatch &match : matches)
            items << (match.details.isEmpty() ? match.name : match.name + QStringLiteral("  ") + match.details);
        dialog.setComboBoxItems(items);
        dialog.setComboBoxEditable(false);
        // The chosen text is mapped back to its match by position. Cancel gives -1, which refuses
        // the save and puts the focus on the counterpart.
        const int row = dialog.exec() == QDialog::Accepted ? int(items.indexOf(dialog.textValue())) : -1;
        if (row < 0) {
            showProblem(refusal);
            m_counterpart->setFocus();
            return false;
        }
        m_counterpart->choose(matches.at(row).id, matches.at(row).name);
        return true;
    }
    std::optional<std::pair<int, QString>> created;
    // Declining the question, having no creator, or a creator that returns nothing all refuse the
    // save with the scope's message.
    if (m_createCounterpart && m_prompter.question(this, BillCounterpart::missingQuestion(m_counterpartScope, name)))
        created = m_createCounterpart(name);
    if (!created) {
        showProblem(refusal);
        m_counterpart->setFocus();
        return false;
    }
    m_counterpart->choose(created->first, created->second);
    return true;
}

bool BillEditorFrame::save()
{
    // Moving the focus commits the cell being edited; the user goes on where they were.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const auto restoreFocus = [focus] {
        if (focus && focus->isVisible() && focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
    };
    m_grid->view()->commitEditing();
    m_save->setFocus();
    // A read-only bill skips the cleanup, the counterpart and the validation and goes straight to
    // storeBill.
    if (!m_readOnly) {
        dropBlankLines();
        if (!settleCounterpart())
            return false;
        const BillProblems problems = validateBill();
        if (!problems.isEmpty()) {
            showProblem(problems.first());
            return false;
        }
    }
    // The wait cursor is restored on every path, before any message is shown.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    int id = 0;
    try {
        id = storeBill();
        QGuiApplication::restoreOverrideCursor();
        // storeBill returning 0 means nothing was stored. save returns false with no message of
        // its own.
        if (id == 0)
            return false;
    } catch (const BillValidationError &e) {
        QGuiApplication::restoreOverrideCursor();
        showProblem(e.problems().first());
        return false;
    } catch (const ConcurrentChangeError &e) {
        QGuiApplication::restoreOverrideCursor();
        m_prompter.information(this, e.message());
        // A deleted bill closes the editor directly, without the discard question. A changed bill
        // is reloaded from storage and then counts as clean.
        if (e.deleted()) {
            m_dirty = false;
            QDialog::reject();
        } else {
            reloadBill();
            m_dirty = false;
        }
        return false;
    } catch (const DbError &e) {
        QGuiApplication::restoreOverrideCursor();
        m_prompter.error(this, e.message());
        restoreFocus();
        return false;
    }
    // saved is emitted before the success message, so listeners such as the register's refresh run
    // first.
    m_dirty = false;
    emit saved(id);
    m_prompter.information(this, QStringLiteral("保存成功"));
    restoreFocus();
    return true;
}

void BillEditorFrame::pickGoods()
{
    if (m_readOnly)
        return;
    // The base picker has no stock-out scope; subclasses override pickGoods with their own
    // pickers.
    GoodsPickerDialog picker(m_ctx, m_quickAdd, this);
    picker.setPrompter(m_prompter);
    if (picker.exec() == QDialog::Accepted)
        appendPickedLines(picker.chosenLines());
}

void BillEditorFrame::appendPickedLines(const QList<BillLine> &lines)
{
    if (lines.isEmpty())
        return;
    // A blank line being started gives way to the picked ones.
    dropBlankLines();
    // The first appended row gets the focus, so the user lands on the first picked line.
    const int first = m_model->rowCount();
    for (const BillLine &line : lines)
        m_model->appendLine(line);
    focusLine(first);
}

QRect BillEditorFrame::lineCellRect(int row) const
{
    BillLineView *view = m_grid->view();
    const QModelIndex index = m_model->index(row, qMax(0, m_model->columnOf(QStringLiteral("GoodsName"))));
    const QRect cell = view->visualRect(index);
    // The GoodsName cell is mapped to screen coordinates so the goods pop-up can be placed at it.
    return QRect(view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

void BillEditorFrame::focusLine(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_grid->view()->setCurrentIndex(m_model->index(row, qMax(0, m_model->columnOf(QStringLiteral("GoodsName")))));
    m_grid->view()->setFocus(Qt::OtherFocusReason);
}

void BillEditorFrame::deleteLine()
{
    const int row = m_grid->currentRow();
    if (m_readOnly || row < 0 || m_model->rowCount() == 0)
        return;
    if (m_prompter.question(this, QStringLiteral("您确认删除吗?")))
        m_model->removeLine(row);
}

void BillEditorFrame::editLine()
{
    const int row = m_grid->currentRow();
    if (m_readOnly || row < 0)
        return;
    const BillLine line = m_model->line(row);
    // Editing shows the goods' total stock over all storages, not the stock of the line's storage.
    GoodsLineDialog dialog(GoodsLineDialog::Mode::Edit, line, GoodsLookup(m_ctx.database()).stockTotal(line.goodsId), nullptr,
                           {}, m_ctx.decimals, this);
    if (dialog.exec() == QDialog::Accepted)
        m_model->setLine(row, dialog.line());
}

void BillEditorFrame::pickGoodsForLine(int row, const QString &text)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    try {
        // Choosing a goods replaces the line's goods fields, then moves entry on from the
        // GoodsName cell. The callback's second argument is not used.
        GoodsPopupDialog::pick(m_ctx, text, objectName(), this, lineCellRect(row), [this, row](const GoodsRow &goods, int) {
            setLineGoods(row, goods.toLine());
            m_grid->view()->advanceAfterPopup(row, QStringLiteral("GoodsName"));
        });
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
}

void BillEditorFrame::setLineGoods(int row, const BillLine &picked)
{
    // Keeps the line's quantity, remark and serials. The storage changes only when the picked line
    // has one, and picked extra values overwrite keys already present.
    BillLine line = m_model->line(row);
    line.goodsId = picked.goodsId;
    line.goodsName = picked.goodsName;
    line.goodCode = picked.goodCode;
    line.spec = picked.spec;
    line.model = picked.model;
    line.unitName = picked.unitName;
    line.barCode = picked.barCode;
    line.producingArea = picked.producingArea;
    line.color = picked.color;
    line.unitPrice = picked.unitPrice;
    if (picked.storageId != 0)
        line.storageId = picked.storageId;
    for (auto it = picked.extra.cbegin(); it != picked.extra.cend(); ++it)
        line.extra.insert(it.key(), it.value());
    m_model->setLine(row, line);
}

std::optional<BillLine> BillEditorFrame::confirmScan(const GoodsRow &goods)
{
    // A header storage of 0 or less preselects nothing in particular, so the dialog falls back to
    // the first storage.
    const int header = headerStorageId();
    BarCodeConfirmDialog dialog(goods, header > 0 ? header : 0, m_storages, m_ctx.decimals, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.line();
}

void BillEditorFrame::scanBarCode()
{
    const QString code = m_barCode->text();
    if (m_readOnly || code.trimmed().isEmpty())
        return;
    std::optional<GoodsRow> goods;
    try {
        // A lookup error is shown, and the scan then behaves like an unknown code: no line is
        // added.
        goods = GoodsLookup(m_ctx.database()).byBarCode(code);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
    }
    if (goods) {
        if (const std::optional<BillLine> line = confirmScan(*goods))
            addScannedLine(*line);
    }
    // The next scan overwrites the code.
    m_barCode->setFocus();
    m_barCode->selectAll();
}

int BillEditorFrame::addScannedLine(const BillLine &line)
{
    dropBlankLines();
    // mergeLine returns the row the scanned line ended in, and that row becomes current.
    const int row = m_model->mergeLine(line);
    m_grid->view()->setCurrentIndex(m_model->index(row, 0));
    return row;
}

// The base class returns an empty question for every serial and ignores its argument.
QString BillEditorFrame::serialQuestion(const QString &)
{
    return {};
}

bool BillEditorFrame::lineTakesSerials(int row)
{
    const BillLine line = m_model->line(row);
    // A line that already has serials always takes them. Otherwise the answer is looked up once
    // per goods key and cached, with a failed lookup cached as false until the model resets.
    if (!line.serials.isEmpty())
        return true;
    if (line.goodsId == 0)
        return false;
    auto known = m_serialGoods.constFind(line.goodsId);
    if (known == m_serialGoods.cend()) {
        bool carries = false;
        try {
            carries = SerialStock(m_ctx.database()).goodsCarriesSerials(line.goodsId);
        } catch (const DbError &) {
            // Unknown: the cell stays off the Enter path; Tab still reaches it.
        }
        known = m_serialGoods.insert(line.goodsId, carries);
    }
    return *known;
}

bool BillEditorFrame::editSerials(int row, const QString &typed)
{
    if (m_readOnly || row < 0 || row >= m_model->rowCount())
        return false;
    const BillLine line = m_model->line(row);
    if (line.goodsId == 0) {
        m_prompter.information(this, QStringLiteral("请先选择商品!"));
        return false;
    }
    // The serials of all other lines go to the dialog, so it can compare the new serials against
    // the rest of the bill.
    QStringList others;
    for (int other = 0; other < m_model->rowCount(); ++other) {
        if (other != row)
            others += m_model->line(other).serials;
    }
    SerialNumbersDialog dialog(
        line, others,
        [this](const QString &serial) { return m_agreedSerials.contains(serial) ? QString() : serialQuestion(serial); },
        m_prompter, this);
    if (!typed.isEmpty())
        dialog.setTypedText(typed);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The line is written back only when the serial list differs, so confirming an unchanged list
    // writes nothing.
    BillLine changed = m_model->line(row);
    if (changed.serials != dialog.serials()) {
        changed.serials = dialog.serials();
        m_model->setLine(row, changed);
    }
    m_agreedSerials += dialog.agreed();
    return true;
}

bool BillEditorFrame::confirmDiscard()
{
    // A clean or read-only bill closes without asking.
    if (!m_dirty || m_readOnly)
        return true;
    return m_prompter.question(this, QStringLiteral("单据已修改但尚未保存,确定放弃修改并关闭吗?"));
}

void BillEditorFrame::reject()
{
    // A close of the window asked already (closeEvent).
    if (!m_closing && !confirmDiscard())
        return;
    QDialog::reject();
}

void BillEditorFrame::closeEvent(QCloseEvent *event)
{
    if (!confirmDiscard()) {
        event->ignore();
        return;
    }
    // The flag is true only while the base closeEvent runs, which is the only time reject skips
    // its own question.
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

// ---- keyboard

QList<QWidget *> BillEditorFrame::headerChain() const
{
    QList<QWidget *> chain;
    // Scans the header row by row, left to right, and uses a widget's focus proxy in its place.
    // Only registered editables enter the chain, each once.
    for (int row = 0; row < m_header->rowCount(); ++row) {
        for (int column = 0; column < m_header->columnCount(); ++column) {
            QLayoutItem *item = m_header->itemAtPosition(row, column);
            QWidget *w = item ? item->widget() : nullptr;
            if (w && w->focusProxy())
                w = w->focusProxy();
            // Input fields only: buttons of the header keep Enter for themselves.
            if (w && m_editables.contains(w) && !chain.contains(w) && !qobject_cast<QAbstractButton *>(w))
                chain << w;
        }
    }
    return chain;
}

void BillEditorFrame::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The keyboard is arranged and the first field focused only on the first show; later shows
    // keep the user's position.
    if (!m_arranged) {
        m_arranged = true;
        arrangeKeyboard();
        focusFirstField();
    }
}

void BillEditorFrame::arrangeKeyboard()
{
    m_chain = headerChain();
    for (QWidget *w : std::as_const(m_chain)) {
        w->installEventFilter(this);
        // Accepting a name from a drop-down's list ends in returnPressed, past the filter.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            connect(edit, &QLineEdit::returnPressed, this, [this, edit] { nextHeaderField(edit); });
    }
    // The tab order is: header chain, grid, barcode, footer editables, other tab-focusable footer
    // widgets, then save, print and close. Null entries are removed before the pairs are linked.
    QList<QWidget *> order = m_chain;
    order << m_grid->view() << m_barCode;
    for (QWidget *w : std::as_const(m_editables)) {
        if (!order.contains(w) && m_footer->indexOf(w) >= 0)
            order << w;
    }
    for (QWidget *w : findChildren<QWidget *>()) {
        if (m_footer->indexOf(w) >= 0 && !order.contains(w) && (w->focusPolicy() & Qt::TabFocus))
            order << w;
    }
    order << m_save << m_print << findChild<QPushButton *>(QStringLiteral("SB_Close"));
    order.removeAll(nullptr);
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void BillEditorFrame::focusFirstField()
{
    if (!m_readOnly) {
        // An empty counterpart comes first, then the first enabled, writable, empty line edit of
        // the chain. A read-only bill, or one with nothing empty, starts in the grid.
        if (m_counterpart && m_counterpart->edit()->isEnabled() && m_counterpart->name().isEmpty()) {
            m_counterpart->setFocus(Qt::OtherFocusReason);
            return;
        }
        for (QWidget *w : std::as_const(m_chain)) {
            auto *edit = qobject_cast<QLineEdit *>(w);
            if (edit && edit->isEnabled() && !edit->isReadOnly() && edit->text().isEmpty()) {
                edit->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    m_grid->view()->enterGrid();
}

void BillEditorFrame::nextHeaderField(QWidget *from)
{
    // A widget outside the chain gives indexOf -1, so i starts at 0 and the loop never runs. That
    // case, like the last field, enters the grid.
    for (qsizetype i = m_chain.indexOf(from) + 1; i > 0 && i < m_chain.size(); ++i) {
        QWidget *next = m_chain.at(i);
        if (next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            if (auto *edit = qobject_cast<QLineEdit *>(next))
                edit->selectAll();
            return;
        }
    }
    m_grid->view()->enterGrid();
}

bool BillEditorFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on chain widgets are handled. Enter with no modifier other than the keypad
    // one moves on and is consumed.
    if (event->type() == QEvent::KeyPress && m_chain.contains(static_cast<QWidget *>(watched))) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A date's or list's own pop-up keeps its Enter.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            nextHeaderField(static_cast<QWidget *>(watched));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
