#pragma once
#include "data/WorkbookMapping.h"
#include "widgets/Prompter.h"
#include <QDialog>
#include <functional>

class QTableWidget;
class QVBoxLayout;
class QComboBox;

// How one import presents its mapping step. The defaults are the partner import's texts; other
// imports give their own object name, caption and column headings.
struct MapFieldOptions
{
    QString objectName = QStringLiteral("TFm_MapField");
    QString title = QStringLiteral("映射输入字段");
    QString hint;                                                   // above the grid when not empty
    QString sourceHeading = QStringLiteral("文本字段");             // the workbook's captions
    QString targetHeading = QStringLiteral("通讯录字段(可重新选择)");    // the import's fields
    // Field numbers that must be mapped before 导入 is accepted ("请为“名称”选择对应的列。").
    QList<int> requiredFields;
};

// The one caption-mapping step of every import: one row per workbook column ("序号", the
// column's caption, a drop-down of "不导入" and the import's field captions), preselected as the
// mapping it is given (FieldMapping::byCaption: exact caption, else "不导入"). 导入 (Btn_Import,
// the default button) accepts when at least one column is mapped and every required field is;
// 取消 (Btn_Cancel) and Esc reject. The import itself runs after exec(), with mapping().
//
//   WorkbookReader reader(path);                          // WorkbookError: show e.message()
//   MapFieldDialog dialog(FieldMapping::byCaption(reader.captions(), fields), {}, this);
//   if (dialog.exec() == QDialog::Accepted)
//       runImportWithProgress(this, "导入", [&](const ImportProgress &p) { service.import(reader, dialog.mapping(), p); });
class MapFieldDialog : public QDialog
{
    Q_OBJECT
public:
    MapFieldDialog(const FieldMapping &mapping, const MapFieldOptions &options = {}, QWidget *parent = nullptr);

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const FieldMapping &mapping() const { return m_mapping; }
    // Puts an import's own choices (a duplicate rule, …) under the grid.
    void addExtraWidget(QWidget *widget);

    QTableWidget *table() const { return m_table; }
    QComboBox *fieldCombo(int column) const;

public slots:
    void accept() override;

private:
    FieldMapping m_mapping;
    QList<int> m_required;
    Prompter m_prompter = Prompter::messageBoxes();
    QTableWidget *m_table;
    QVBoxLayout *m_extra;
};

// Runs an import's work with a progress window (its 取消 stops the work) that shows once the work
// has taken longer than a second. work hands the callback to the core service; errors from it
// pass through to the caller.
//
//   int added = 0;
//   runImportWithProgress(this, "导入", [&](const ImportProgress &p) { added = service.import(reader, mapping, p); });
void runImportWithProgress(QWidget *parent, const QString &title, const std::function<void(const ImportProgress &)> &work);
