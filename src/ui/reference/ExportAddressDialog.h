#pragma once
#include "widgets/Prompter.h"
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QueryModel;

// The address-book export (TFm_ExportAddress, "导出地址本"): page one asks for the file, page two
// for the fields (the partner import's twelve); 完成 writes the partners the window lists, in its
// order, into an .xlsx workbook (captions in row 1, 宋体 10, columns 12 wide) with a progress
// window whose 取消 leaves no file behind.
class ExportAddressDialog : public QDialog
{
    Q_OBJECT
public:
    ExportAddressDialog(const QueryModel &partners, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }

    QLineEdit *fileEdit() const { return m_file; }
    QListWidget *fieldList() const { return m_fields; }
    bool onFieldPage() const;

public slots:
    void back();
    // 下一步 on the first page, 完成 on the second.
    void next();
    void selectAll();
    void selectNone();

private:
    void browse();
    void finish();
    void showPage(int page);

    const QueryModel &m_partners;
    Prompter m_prompter = Prompter::messageBoxes();
    QStackedWidget *m_pages;
    QLineEdit *m_file;
    QListWidget *m_fields;
    QPushButton *m_back;
    QPushButton *m_next;
};
