/*
 * One dialog serves two caption lists. Kind chooses the object name, the title, the row captions
 * and which GoodsFieldNames read/write pair is used. The constructor makes one line edit per
 * caption, filled from the stored values and filtered so Enter moves focus. saveAndClose writes
 * every edit's text back in row order and accepts only when the write did not throw DbError.
 */
#include "GoodsFieldNamesDialog.h"
#include "data/Database.h"
#include "reference/GoodsFieldNames.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GoodsFieldNamesDialog::GoodsFieldNamesDialog(Database &db, Kind kind, QWidget *parent, Prompter prompter)
    : QDialog(parent), m_db(db), m_kind(kind), m_prompter(std::move(prompter))
{
    const bool goods = kind == Kind::GoodsFields;
    setObjectName(goods ? QStringLiteral("TFm_GoodFieldCustom") : QStringLiteral("TFm_CustomField"));
    setWindowTitle(goods ? QStringLiteral("商品字段名称维护") : QStringLiteral("自定义字段维护"));
    // The custom kind gets six rows whose captions are built from these numerals, e.g. 自定义字段三名称
    // for the third. The goods kind has as many rows as standardCaptions returns.
    static const QStringList numbers{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                     QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};
    QStringList captions;
    if (goods)
        captions = GoodsFieldNames::standardCaptions();
    else
        for (const QString &n : numbers)
            captions << QStringLiteral("自定义字段") + n + QStringLiteral("名称");
    const QStringList values = goods ? GoodsFieldNames::readGoodsFieldNames(db) : GoodsFieldNames::readCustomFieldNames(db);
    auto *form = new QFormLayout;
    for (int i = 0; i < captions.size(); ++i) {
        // value(i) yields an empty string past the end, so when fewer values are stored than
        // captions, the later boxes start blank.
        auto *edit = new QLineEdit(values.value(i));
        edit->setObjectName(QStringLiteral("Edt_Field%1").arg(i + 1));
        edit->setMaxLength(50);
        // The dialog filters each edit's keys itself; see eventFilter.
        edit->installEventFilter(this);
        m_edits << edit;
        form->addRow(captions.at(i), edit);
    }
    auto *buttons = new QDialogButtonBox;
    auto *ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    // Neither button is auto-default, so Enter does not press 确定 or 取消 while a button has focus.
    ok->setAutoDefault(false);
    auto *cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    cancel->setAutoDefault(false);
    // accepted goes to saveAndClose, not straight to accept, so the dialog closes only after the
    // write succeeded.
    connect(buttons, &QDialogButtonBox::accepted, this, &GoodsFieldNamesDialog::saveAndClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

bool GoodsFieldNamesDialog::saveAndClose()
{
    QStringList values;
    // One value per row in row order, blanks included, is what the write receives.
    for (QLineEdit *edit : std::as_const(m_edits))
        values << edit->text();
    try {
        if (m_kind == Kind::GoodsFields)
            GoodsFieldNames::writeGoodsFieldNames(m_db, values);
        else
            GoodsFieldNames::writeCustomFieldNames(m_db, values);
    } catch (const DbError &e) {
        // On a database error the message is shown and the dialog stays open with the edits
        // intact.
        m_prompter.error(this, e.message());
        return false;
    }
    accept();
    return true;
}

bool GoodsFieldNamesDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter move focus to the next widget. Returning true consumes the key, so the
        // edit and the dialog never see it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
