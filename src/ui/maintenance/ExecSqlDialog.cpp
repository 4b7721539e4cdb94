#include "ExecSqlDialog.h"
#include "app/AppContext.h"
#include "engine/BusyCursor.h"
#include "maintenance/SqlConsole.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

ExecSqlDialog::ExecSqlDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_history(new QComboBox), m_sql(new QPlainTextEdit), m_grid(new DataGrid), m_status(new QLabel)
{
    setObjectName(QStringLiteral("TFm_ExecSQL"));
    setWindowTitle(QStringLiteral("执行SQL"));
    m_history->setObjectName(QStringLiteral("Cmb_History"));
    m_history->setPlaceholderText(QStringLiteral("已执行的语句"));
    m_sql->setObjectName(QStringLiteral("Memo_SQL"));
    m_sql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_sql->installEventFilter(this);
    m_grid->setObjectName(QStringLiteral("Grid_Result"));
    m_grid->setModel(new QueryModel(ctx.database()));
    ApplyGridStyle(*m_grid, ctx.decimals);
    m_status->setObjectName(QStringLiteral("Lbl_Status"));

    auto *run = new QPushButton(QStringLiteral("执行(&E)"));
    run->setObjectName(QStringLiteral("Btn_Exec"));
    run->setAutoDefault(false);
    auto *command = new QPushButton(QStringLiteral("执行命令(&M)"));
    command->setObjectName(QStringLiteral("Btn_ExecCommand"));
    command->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"));
    close->setObjectName(QStringLiteral("Btn_Close"));
    close->setAutoDefault(false);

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
    layout->addLayout(buttons);
    resize(760, 560);

    connect(run, &QPushButton::clicked, this, &ExecSqlDialog::runQuery);
    connect(command, &QPushButton::clicked, this, &ExecSqlDialog::runCommand);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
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
    m_statements.removeAll(sql);
    m_statements.prepend(sql);
    m_history->clear();
    m_history->addItems(m_statements);
    m_history->setCurrentIndex(-1);
    m_historyPos = -1;
}

void ExecSqlDialog::stepHistory(int step)
{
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
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            stepHistory(key->key() == Qt::Key_Up ? 1 : -1);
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
    remember(sql);
    SqlConsole::Rows result;
    try {
        BusyCursor busy;
        result = SqlConsole(m_ctx.database(), m_ctx.session).query(sql);
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    m_grid->model()->setRows(result.fields, result.rows);
    m_grid->refreshFooter();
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
        m_ctx.database().requireWritable();
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    if (!m_prompter.question(this, QStringLiteral("确定要执行下面的语句吗？\n\n") + sql))
        return;
    remember(sql);
    SqlConsole::Outcome outcome;
    try {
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
