#pragma once
#include "widgets/Prompter.h"
#include <QWidget>
#include <functional>

class AppContext;
class DataGrid;
class QAction;
class QDialog;
class QMenu;
class QToolBar;
struct ExportColumn;

// The list half of every classifier screen (units, colours, storages, bins, departments) and of
// the user and role lists: the tool bar " 添加(&A) ", 删除(&D), 修改(&E), the screen's own
// commands, 退出(&X); the same pop-up menu; double-click (or Enter) = 修改. 添加 and 修改 open
// the screen's editor and reload the list on the saved record; 删除 asks, then lets the core
// delete, showing its refusal. The view is a DataGrid, or a widget of the screen's own (a tree).
class ClassifierList : public QWidget
{
    Q_OBJECT
public:
    struct Commands
    {
        // Opens the editor on a record (0: a new one); answers the saved id, 0 when cancelled.
        std::function<int(ClassifierList *list, int id)> edit;
        // Deletes through the core; throws DbError to refuse.
        std::function<void(int id)> remove;
        // What would refuse the delete, checked before the question; throws DbError to refuse.
        std::function<void(int id)> checkRemovable;
        QString deleteQuestion = QStringLiteral("您确认要删除当前记录吗?");
        // Refusals shown with the error icon rather than the information icon.
        bool refusalIsError = false;
        // The default file name of the grid's export (pop-up 导出); none without it.
        QString exportName;
    };

    ClassifierList(AppContext &ctx, const QString &formName, Commands commands, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const Prompter &prompter() const { return m_prompter; }
    AppContext &context() const { return m_ctx; }

    // The view: a DataGrid over sql with captions (result order; the rest hidden), its layout
    // kept under the form name; keyField identifies a record.
    DataGrid *useGrid(const QString &sql, const QList<ExportColumn> &captions, const QString &keyField);
    // Or a view of the screen's own with the current record's id and a reload that selects one.
    void useView(QWidget *view, std::function<int()> currentId, std::function<void(int selectId)> reload);
    DataGrid *grid() const { return m_grid; }

    // A command of the screen, on the tool bar before 退出(&X) (and in the pop-up menu if asked).
    QAction *addCommand(const QString &text, const QString &objectName, std::function<void()> run, bool inPopup = false);
    QToolBar *toolBar() const { return m_toolBar; }

    // Switches 添加, 删除 and 修改 off for a user without the right (a picker opened from a bill).
    void setEditable(bool on);

    int currentId() const;
    bool isEmpty() const { return currentId() <= 0; }
    // Re-reads the list; the record selectId (or else the current one) stays current.
    void reload(int selectId = 0);

public slots:
    void addRecord();
    void editRecord();
    void deleteRecord();

signals:
    // 退出(&X): the host window closes.
    void exitRequested();
    // The list changed (a record saved or deleted).
    void changed();

private:
    void openEditor(int id);
    void showRefusal(const QString &message);
    void attachPopup(QWidget *view);

    AppContext &m_ctx;
    QString m_formName;
    Commands m_commands;
    Prompter m_prompter = Prompter::messageBoxes();
    QToolBar *m_toolBar = nullptr;
    QAction *m_exit = nullptr;
    QList<QAction *> m_editActions;
    QMenu *m_popup = nullptr;
    DataGrid *m_grid = nullptr;
    QString m_keyField;
    std::function<int()> m_currentId;
    std::function<void(int)> m_reload;
};

// A modal window around a list (units, colours, storages, departments, users, roles): 退出
// closes it, Esc too.
QDialog *createListDialog(ClassifierList *list, const QString &formName, const QString &caption, QWidget *parent,
                          const QSize &size = QSize(640, 420));
// The list in that modal window with the prompter, until 退出.
void showListDialog(ClassifierList *list, const Prompter &prompter, const QString &formName, const QString &caption,
                    QWidget *parent, const QSize &size = QSize(640, 420));

// Runs an editor of the list modally with the list's prompter: Editor(ctx, id, parent).
template <class Editor>
int runEditor(ClassifierList *list, int id)
{
    Editor editor(list->context(), id, list);
    editor.setPrompter(list->prompter());
    return editor.run();
}
