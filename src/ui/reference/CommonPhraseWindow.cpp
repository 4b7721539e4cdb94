/*
 * A modal picker and editor for the common phrases of one type. CommonPhraseEditor edits content
 * and remark; save() updates an existing id and returns it, or adds a new phrase of m_type and
 * returns the new id. CommonPhraseWindow wraps a ClassifierList whose edit lambda carries the
 * type. It adds a 选择 command and redirects row activation from editing to choose().
 * PickCommonPhrase runs the window and returns whatever choose() stored.
 */
#include "CommonPhraseWindow.h"
#include "ClassifierList.h"
#include "app/AppContext.h"
#include "reference/CommonPhraseService.h"
#include "reports/TableExport.h"
#include "widgets/DataGrid.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CommonPhraseEditor::CommonPhraseEditor(AppContext &ctx, int type, int id, QWidget *parent)
    : RecordEditor(QStringLiteral("TFm_CommonPhraseEdit"), QStringLiteral("常用语编辑"), parent)
    , m_ctx(ctx)
    , m_type(type)
    , m_id(id)
{
    m_content = addMemo(QStringLiteral("Content"), QStringLiteral("常用语"));
    // Enter stays a line break in the phrase; 确定 is reached with Tab or Alt+O.
    m_content->setTabChangesFocus(true);
    m_remark = addLine(QStringLiteral("Remark"), QStringLiteral("备注"), 255);
    if (id > 0) {
        const CommonPhrase phrase = CommonPhraseService(ctx.database()).find(id);
        m_content->setPlainText(phrase.content);
        m_remark->setText(phrase.remark);
    }
}

int CommonPhraseEditor::save()
{
    CommonPhraseService service(m_ctx.database());
    if (m_id > 0) {
        service.update(m_id, m_content->toPlainText(), m_remark->text());
        return m_id;
    }
    return service.add(m_type, m_content->toPlainText(), m_remark->text());
}

CommonPhraseWindow::CommonPhraseWindow(AppContext &ctx, int type, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFm_CommonPhrase"));
    setWindowTitle(QStringLiteral("常用语维护"));
    ClassifierList::Commands commands;
    // A lambda rather than runEditor, because this editor also needs the phrase type.
    commands.edit = [type](ClassifierList *list, int id) {
        CommonPhraseEditor editor(list->context(), type, id, list);
        editor.setPrompter(list->prompter());
        return editor.run();
    };
    commands.remove = [&ctx](int id) { CommonPhraseService(ctx.database()).remove(id); };
    commands.deleteQuestion = QStringLiteral("您确认删除吗");
    m_list = new ClassifierList(ctx, objectName(), commands, this);
    // true puts 选择 in the pop-up menu as well; setEditable does not disable it.
    m_list->addCommand(QStringLiteral("选择(&S)"), QStringLiteral("TB_Select"), [this] { choose(); }, true);
    DataGrid *grid = m_list->useGrid(CommonPhraseService::listSql(type),
                                     {{QStringLiteral("Content"), QStringLiteral("常用语")}, {QStringLiteral("Remark"), QStringLiteral("备注")}},
                                     QStringLiteral("PhraseID"));
    // Here a double-click or Enter picks the phrase; 修改 stays on its button.
    disconnect(grid, &DataGrid::rowActivated, m_list, &ClassifierList::editRecord);
    connect(grid, &DataGrid::rowActivated, this, &CommonPhraseWindow::choose);
    connect(m_list, &ClassifierList::exitRequested, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    resize(560, 400);
}

void CommonPhraseWindow::setPrompter(Prompter prompter)
{
    // The prompter goes to the list only; the window itself reports nothing.
    m_list->setPrompter(std::move(prompter));
}

void CommonPhraseWindow::choose()
{
    // With no current row, nothing is chosen and the window stays open.
    if (m_list->isEmpty())
        return;
    // Takes the phrase text from the current row's Content field, then closes with accept.
    m_chosen = textValue(m_list->grid()->currentValue(QStringLiteral("Content")));
    accept();
}

QString PickCommonPhrase(QWidget *parent, AppContext &ctx, int type, const Prompter &prompter)
{
    CommonPhraseWindow window(ctx, type, parent);
    window.setPrompter(prompter);
    // The exec() result is ignored; on cancel, chosen() holds whatever choose() last set, if
    // anything.
    window.exec();
    return window.chosen();
}
