/*
 * Maintenance console: a statement box with history, a result grid, and batch repair buttons.
 * runQuery shows returned rows; runCommand checks the database is writable, asks, executes and
 * then asks again whether to commit. Both add the statement to the front of the history through
 * remember, and Ctrl+Up and Ctrl+Down in the statement box step through it via eventFilter. The
 * repair buttons run BatchRepair for one goods and storage pair or for all batches. Each DbError
 * is shown and the dialog stays open.
 */
#include "ExecSqlDialog.h"
#include "app/AppContext.h"
#include "engine/BusyCursor.h"
#include "maintenance/BatchRepair.h"
#include "maintenance/SqlConsole.h"
#include "widgets/ProgressDialog.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>
#include <limits>

ExecSqlDialog::ExecSqlDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_history(new QComboBox), m_sql(new QPlainTextEdit), m_grid(new DataGrid), m_status(new QLabel)
{
    setObjectName(QStringLiteral("TFm_ExecSQL"));
    setWindowTitle(QStringLiteral("执行SQL"));
    m_history->setObjectName(QStringLiteral("Cmb_History"));
    m_history->setPlaceholderText(QStringLiteral("已执行的语句"));
    m_sql->setObjectName(QStringLiteral("Memo_SQL"));
    m_sql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The filter catches Ctrl+Up and Ctrl+Down in the statement box for history stepping.
    m_sql->installEventFilter(this);
    m_grid->setObjectName(QStringLiteral("Grid_Result"));
    m_grid->setModel(new QueryModel(ctx.database()));
    ApplyGridStyle(*m_grid, ctx.decimals);
    m_status->setObjectName(QStringLiteral("Lbl_Status"));

    auto *run = new QPushButton(QStringLiteral("执行(&E)"));
    run->setObjectName(QStringLiteral("Btn_Exec"));
    // With auto-default off, focus on these buttons does not make Enter press them.
    run->setAutoDefault(false);
    auto *command = new QPushButton(QStringLiteral("执行命令(&M)"));
    command->setObjectName(QStringLiteral("Btn_ExecCommand"));
    command->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"));
    close->setObjectName(QStringLiteral("Btn_Close"));
    close->setAutoDefault(false);

    m_goodsId = new QLineEdit;
    m_goodsId->setObjectName(QStringLiteral("Edt_GoodsID"));
    m_storageId = new QLineEdit;
    m_storageId->setObjectName(QStringLiteral("Edt_StorageID"));
    for (QLineEdit *id : {m_goodsId, m_storageId}) {
        // Ids from 1 up to the int maximum; an empty box is still accepted while typing.
        id->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), id));
        id->setMaximumWidth(90);
    }
    auto *calc = new QPushButton(QStringLiteral("计算(&J)"));
    calc->setObjectName(QStringLiteral("Btn_Calc"));
    calc->setAutoDefault(false);
    auto *repairAllButton = new QPushButton(QStringLiteral("修复全部批次(&R)"));
    repairAllButton->setObjectName(QStringLiteral("BitBtn5"));
    repairAllButton->setAutoDefault(false);
    auto *repairs = new QHBoxLayout;
    auto *goodsLabel = new QLabel(QStringLiteral("商品ID(&G)"));
    goodsLabel->setBuddy(m_goodsId);
    auto *storageLabel = new QLabel(QStringLiteral("仓库ID(&K)"));
    storageLabel->setBuddy(m_storageId);
    repairs->addWidget(goodsLabel);
    repairs->addWidget(m_goodsId);
    repairs->addWidget(storageLabel);
    repairs->addWidget(m_storageId);
    repairs->addWidget(calc);
    repairs->addStretch();
    repairs->addWidget(repairAllButton);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(run);
    buttons->addWidget(command);
    buttons->addWidget(close);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_sql);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_history);
    layout->addWidget(splitter, 1);
    layout->addLayout(repairs);
    layout->addLayout(buttons);
    resize(760, 560);

    connect(run, &QPushButton::clicked, this, &ExecSqlDialog::runQuery);
    connect(command, &QPushButton::clicked, this, &ExecSqlDialog::runCommand);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(calc, &QPushButton::clicked, this, &ExecSqlDialog::repairPair);
    connect(repairAllButton, &QPushButton::clicked, this, &ExecSqlDialog::repairAll);
    // Choosing a history entry moves the history position there, so Ctrl+Up and Ctrl+Down continue
    // from it.
    connect(m_history, &QComboBox::activated, this, [this](int index) {
        m_historyPos = index;
        m_sql->setPlainText(m_statements.value(index));
        m_sql->setFocus();
    });
    // Ctrl+Enter runs the query from the statement box; a plain Enter starts a new line.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), m_sql);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, &ExecSqlDialog::runQuery);
    m_sql->setFocus();
}

QString ExecSqlDialog::statement() const
{
    return m_sql->toPlainText().trimmed();
}

void ExecSqlDialog::remember(const QString &sql)
{
    // A repeated statement moves to the front instead of appearing twice: running A with history
    // [B, A] gives [A, B]. The position resets to -1, the fresh box.
    m_statements.removeAll(sql);
    m_statements.prepend(sql);
    m_history->clear();
    m_history->addItems(m_statements);
    m_history->setCurrentIndex(-1);
    m_historyPos = -1;
}

void ExecSqlDialog::stepHistory(int step)
{
    // Up steps to older entries: from -1, Up gives 0 (the latest), Up again gives 1; Down from 0
    // returns to -1 and clears the box. Steps past either end are ignored.
    const int pos = m_historyPos + step;
    if (pos < -1 || pos >= m_statements.size())
        return;
    m_historyPos = pos;
    m_sql->setPlainText(pos < 0 ? QString() : m_statements.at(pos));
    m_sql->moveCursor(QTextCursor::End);
}

bool ExecSqlDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sql && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Control alone matches; Ctrl+Shift+Up is left to the text box.
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            stepHistory(key->key() == Qt::Key_Up ? 1 : -1);
            // The key is consumed so the text cursor does not move.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ExecSqlDialog::runQuery()
{
    const QString sql = statement();
    if (sql.isEmpty())
        return;
    // The statement is remembered before it runs, so a failing one stays in the history too.
    remember(sql);
    SqlConsole::Rows result;
    try {
        // The busy cursor is released when the try block ends, also when the query throws.
        BusyCursor busy;
        result = SqlConsole(m_ctx.database(), m_ctx.session).query(sql);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    m_grid->model()->setRows(result.fields, result.rows);
    m_grid->refreshFooter();
    // When rows were cut off, the status gives both the shown and the unshown counts.
    m_status->setText(result.rowsBeyond > 0
                          ? QStringLiteral("显示前 %1 行，另有 %2 行未显示").arg(result.rows.size()).arg(result.rowsBeyond)
                          : QStringLiteral("共 %1 行").arg(result.rows.size()));
}

void ExecSqlDialog::runCommand()
{
    const QString sql = statement();
    if (sql.isEmpty())
        return;
    try {
        // A read-only database is refused before any question is asked.
        m_ctx.database().requireWritable();
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    // Declining leaves the history unchanged.
    if (!m_prompter.question(this, QStringLiteral("确定要执行下面的语句吗？\n\n") + sql))
        return;
    remember(sql);
    SqlConsole::Outcome outcome;
    try {
        // The callback gets the affected row count after execution; yes commits, no rolls back,
        // and the outcome records which.
        outcome = SqlConsole(m_ctx.database(), m_ctx.session, &m_ctx.notifier).command(sql, [this](int affected) {
            return m_prompter.question(
                this, QStringLiteral("语句已执行，影响 %1 行。\n\n提交所做的修改吗？选“是”提交，选“否”回滚。").arg(affected));
        });
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    m_status->setText(QStringLiteral("影响 %1 行，%2").arg(outcome.affected)
                          .arg(outcome.committed ? QStringLiteral("已提交") : QStringLiteral("已回滚")));
}

void ExecSqlDialog::repairPair()
{
    // An empty or invalid box converts to 0.
    const int goods = m_goodsId->text().toInt();
    const int storage = m_storageId->text().toInt();
    // The question is asked only when both ids are positive; otherwise the raw texts are passed on
    // without a question.
    if (goods > 0 && storage > 0 && !m_prompter.question(this, BatchRepair::pairQuestion(goods, storage)))
        return;
    try {
        BusyCursor busy;
        BatchRepair(m_ctx.database(), m_ctx.session, &m_ctx.notifier).repairPair(m_goodsId->text(), m_storageId->text());
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    // The status shows the parsed numbers.
    m_status->setText(QStringLiteral("商品 %1 在仓库 %2 的批次已重新计算").arg(goods).arg(storage));
}

void ExecSqlDialog::repairAll()
{
    if (!m_prompter.question(this, BatchRepair::allQuestion()))
        return;
    bool done = false;
    try {
        ProgressDialog progress(this, QStringLiteral("修复全部批次"), QStringLiteral("正在修复库存批次，请稍候。。。"), 0, true);
        progress.show();
        // The progress dialog's callback is handed to repairAll; a false result is reported as
        // cancelled with no data changed.
        done = BatchRepair(m_ctx.database(), m_ctx.session, &m_ctx.notifier).repairAll(progress.callback());
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    m_status->setText(done ? QStringLiteral("全部库存批次已修复") : QStringLiteral("已取消，没有修改任何数据"));
}
