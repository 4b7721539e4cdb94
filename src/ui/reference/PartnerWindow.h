#pragma once
#include "reference/PartnerKinds.h"
#include "reference/Partners.h"
#include "widgets/Prompter.h"
#include <QUrl>
#include <QWidget>
#include <functional>

class AppContext;
class DataGrid;
class PartnerGroupTree;
class QAction;
class QLineEdit;
class QMenu;

// The partner window (TFm_CustomerInfo) of one kind: the group tree on the left, quick search and
// the partner list (the shared grid) on the right, and the commands of the tool bar and the menus.
// In browse mode it is an MDI child; in selection mode (SelectPartner) it sits in a modal dialog,
// shows 选择(&S) and reports the chosen partner. Every change goes through the core services; a
// refusal is shown as a message and nothing changes.
class PartnerWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Browse, Select };

    PartnerWindow(AppContext &ctx, PartnerKind kind, Mode mode, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    // Where 导入(&I) and 导出(&O) ask for file names (tests answer without a file dialog).
    void setOpenFileChooser(std::function<QString()> chooser) { m_chooseOpenFile = std::move(chooser); }

    PartnerKind kind() const { return m_kind; }
    Mode mode() const { return m_mode; }
    DataGrid *grid() const { return m_grid; }
    PartnerGroupTree *tree() const { return m_tree; }
    QAction *action(const QString &objectName) const;
    // The CustomerIDs of the selected rows; the current row's partner (0 when none).
    QList<int> selectedPartnerIds() const;
    int currentPartnerId() const;
    bool selectPartner(int customerId);

public slots:
    // Group commands (tool bar and the tree's menu).
    void addSiblingGroup();
    void addSubGroup();
    void renameGroup();
    void deleteGroup();
    void moveGroupToRoot();
    // Partner commands.
    void addPartner();
    void editPartner();
    void deletePartners();
    void chooseImportFile();
    void importFile(const QString &path);
    void exportAddresses();
    // 打印(&P): the listed partners as an address book titled with the window caption.
    void printAddresses();
    void searchPartners();
    void showAll();
    void quickSearch();
    void openWebsite();
    void sendMail();
    // 选择(&S): checks the selection, then emits partnerChosen.
    void choosePartner();
    void closeWindow();
    // Drag and drop of the tree, as the core allows them; true when done.
    bool moveGroup(int groupId, int targetGroupId);
    bool movePartners(const QList<int> &customerIds, int targetGroupId);

signals:
    void partnerChosen(int customerId, const QString &customerName);
    void closeRequested();

private:
    void buildToolBar(class QBoxLayout *layout);
    void buildMenus();
    QWidget *buildListPane();
    bool canEdit() const;
    void reloadGroups(int currentGroupId);
    void listGroup(int groupId);
    void runList(const BoundSql &statement, int keepPartnerId = 0);
    void refreshList(int keepPartnerId);
    void renameGroupTo(int groupId, const QString &name);
    void addGroup(int parentId);
    // Runs a core call; shows a refusal or a database error and answers false.
    bool attempt(const std::function<void()> &call);
    void openEditor(const PartnerRecord &record);
    // 打开网站 / 发送邮件: the current partner's address as the core allows it, to the desktop.
    void openLink(const std::function<QUrl(const PartnerRecord &)> &link, const QString &failure);

    AppContext &m_ctx;
    PartnerKind m_kind;
    Mode m_mode;
    Prompter m_prompter = Prompter::messageBoxes();
    std::function<QString()> m_chooseOpenFile;
    PartnerGroupTree *m_tree = nullptr;
    DataGrid *m_grid = nullptr;
    QLineEdit *m_quickText = nullptr;
    QMenu *m_treeMenu = nullptr;
    QMenu *m_gridMenu = nullptr;
    QList<QAction *> m_actions;
    QList<QAction *> m_editActions;    // disabled without the kind's right
    bool m_faxHidden = false;          // 传真号码 hidden once for a window without a saved layout
};

// The three windows of the main menu: one class per kind, so each opens once.
class SupplierWindow : public PartnerWindow
{
    Q_OBJECT
public:
    explicit SupplierWindow(AppContext &ctx) : PartnerWindow(ctx, PartnerKind::Supplier, Mode::Browse) {}
};

class CustomerWindow : public PartnerWindow
{
    Q_OBJECT
public:
    explicit CustomerWindow(AppContext &ctx) : PartnerWindow(ctx, PartnerKind::Customer, Mode::Browse) {}
};

class RelatedCompanyWindow : public PartnerWindow
{
    Q_OBJECT
public:
    explicit RelatedCompanyWindow(AppContext &ctx) : PartnerWindow(ctx, PartnerKind::Related, Mode::Browse) {}
};
