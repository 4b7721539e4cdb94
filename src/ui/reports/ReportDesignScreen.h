#pragma once
#include "reports/ReportLayoutStore.h"
#include "widgets/Prompter.h"
#include <QDialog>
#include <QHash>
#include <functional>

class Database;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class ReportDesigner;
class ReportDetailDialog;

// 报表设计: the stored layouts of one report pair, with 添加, 编辑报表 (the designer), 修改备注
// (报表详细), 设为默认 and 删除.
class ReportDesignScreen : public QDialog
{
    Q_OBJECT
public:
    ReportDesignScreen(Database &db, ReportPair pair, ReportLayout builtin, QStringList fields,
                       QWidget *parent = nullptr, Prompter prompter = Prompter::messageBoxes());

    // How the modal designer and detail dialog run (tests answer them directly).
    std::function<bool(ReportDesigner &)> runDesigner;
    std::function<bool(ReportDetailDialog &)> runDetail;

    QList<StoredLayout> layouts() const { return m_rows; }
    int currentRow() const;
    void setCurrentRow(int row);
    void addLayout();
    void editLayout();
    void editDetails();
    void makeDefault();
    void removeLayout();

private:
    void reload(int selectId = 0);
    void updateCommands();
    const StoredLayout *current() const;
    bool design(ReportLayout &layout);
    template <class Work>
    void guarded(Work work);

    ReportLayoutStore m_store;
    ReportPair m_pair;
    ReportLayout m_builtin;
    QStringList m_fields;
    Prompter m_prompter;
    QString m_pairName;
    QTreeWidget *m_tree;
    QTableWidget *m_table;
    QLabel *m_empty;
    QHash<QString, QPushButton *> m_commands;
    QList<StoredLayout> m_rows;
};

// Opens the layout screen of a pair modally (the report screens' 报表设计).
void OpenReportDesigner(QWidget *parent, Database &db, ReportPair pair, const ReportLayout &builtin,
                        const QStringList &fields, const Prompter &prompter);
