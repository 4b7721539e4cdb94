/*
 * Builds and runs the goods editor. Its three tab pages register their input widgets in m_widgets
 * by column name, and that map drives every transfer. showRecord copies m_record into the widgets
 * and keeps a snapshot in m_shownValues, readRecord copies the widgets back into m_record, and
 * isModified compares a fresh snapshot with the stored one. save checks and stores through
 * GoodsItems, saveAndAdd then starts a fresh record of the same type, and move asks the navigator
 * for a neighbouring id and loads it, saving first only when something changed.
 */
#include "GoodsInfoDialog.h"
#include "GoodsPicturePage.h"
#include "app/AppContext.h"
#include "reference/GoodsFieldNames.h"
#include "reference/GoodsPictures.h"
#include "reference/GoodsSettings.h"
#include "widgets/EnterMovesFocus.h"
#include "widgets/NumberEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Every registered edit is named Edt_ plus its column; save relies on the Edt_CustomField prefix
// to pick the tab that holds a problem field.
QString widgetName(const QString &field)
{
    return QStringLiteral("Edt_") + field;
}
}

GoodsInfoDialog::GoodsInfoDialog(AppContext &ctx, GoodsRecord record, QWidget *parent, Prompter prompter)
    : QDialog(parent), m_ctx(ctx), m_prompter(std::move(prompter)), m_record(std::move(record))
{
    setObjectName(QStringLiteral("TFm_GoodsInfo"));
    setWindowTitle(QStringLiteral("商品信息"));
    // Tab order is fixed: 0 basic, 1 custom, 2 pictures. save and updatePicturePage address the
    // tabs by these indexes.
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PC_Goods"));
    m_pages->addTab(buildBasicPage(), QStringLiteral("基本信息"));
    m_pages->addTab(buildCustomPage(), QStringLiteral("自定义字段"));
    m_pictures = new GoodsPicturePage(ctx.database(), m_prompter);
    m_pages->addTab(m_pictures, QStringLiteral("图片信息"));

    auto *buttons = new QHBoxLayout;
    // Buttons are not auto-default, so pressing Enter in a field does not press one of them.
    const auto button = [&](const QString &text, const QString &name, auto slot) {
        auto *b = new QPushButton(text);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    // Prior and next stay hidden until setNavigator supplies a navigator.
    m_prior = button(QStringLiteral("上一条(&P)"), QStringLiteral("Btn_Prior"), [this] { move(-1); });
    m_next = button(QStringLiteral("下一条(&N)"), QStringLiteral("Btn_Next"), [this] { move(1); });
    buttons->addStretch();
    button(QStringLiteral("保存并添加(&A)"), QStringLiteral("Btn_SaveAdd"), &GoodsInfoDialog::saveAndAdd);
    // The dialog closes only on a successful save; a failed save leaves it open with the problem
    // already shown.
    button(QStringLiteral("确定(&O)"), QStringLiteral("Btn_OK"), [this] {
        if (save())
            accept();
    });
    button(QStringLiteral("取消(&C)"), QStringLiteral("Btn_Cancel"), &QDialog::reject);
    m_prior->hide();
    m_next->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(720, sizeHint().height());    // as tall as its fields, no empty band below them
    // This must run after both pages are built and the unit lists are filled, because it selects
    // units by id and takes the unchanged-baseline snapshot.
    showRecord();
}

QWidget *GoodsInfoDialog::buildBasicPage()
{
    Database &db = m_ctx.database();
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    const QStringList captions = GoodsFieldNames::standardCaptions();
    const QStringList custom = GoodsFieldNames::readGoodsFieldNames(db);
    // A caption the user set at the field's index in readGoodsFieldNames overrides the standard
    // one. A blank entry, such as "  " after trimming, or a field absent from goodsFields falls
    // back to the standard caption.
    const auto captionOf = [&](const QString &field, const QString &standard) {
        const qsizetype at = GoodsFieldNames::goodsFields().indexOf(field);
        const QString own = at >= 0 ? custom.value(at).trimmed() : QString();
        return own.isEmpty() ? standard : own;
    };
    int row = 0;
    int column = 0;
    // Lays fields out in two columns, each a label cell plus a widget cell (grid columns 0–3). A
    // span-2 widget covers cells 1..3. If it would start at column 1, it first wraps to a new row.
    // Reaching column 2 moves on to the next row.
    const auto place = [&](const QString &caption, QWidget *widget, int span = 1) {
        if (column + span > 2) {
            ++row;
            column = 0;
        }
        grid->addWidget(new QLabel(caption), row, column * 2);
        grid->addWidget(widget, row, column * 2 + 1, 1, span * 2 - 1);
        column += span;
        if (column >= 2) {
            ++row;
            column = 0;
        }
    };
    // Text fields register under their column and take a caption that captionOf may replace.
    const auto text = [&](const QString &field, const QString &caption, int width) {
        auto *edit = new QLineEdit;
        edit->setObjectName(widgetName(field));
        edit->setMaxLength(width);
        m_widgets.insert(field, edit);
        place(captionOf(field, caption), edit);
        return edit;
    };
    // Figures may be left empty (a stock limit then stays unset).
    const auto numberEdit = [&](const QString &field, const NumberRule &rule) {
        auto *edit = new NumberEdit(rule);
        edit->setObjectName(widgetName(field));
        edit->setOptional(true);
        m_widgets.insert(field, edit);
        return edit;
    };
    // Figures are placed with their fixed caption; captionOf is not consulted for them.
    const auto number = [&](const QString &field, const QString &caption, const NumberRule &rule) {
        place(caption, numberEdit(field, rule));
    };
    // Prices use the configured price decimals. Stock limits use the amount decimals and refuse
    // negatives.
    const NumberRule price = NumberRule::price(m_ctx.decimals.price);
    const NumberRule limit = NumberRule::quantity(m_ctx.decimals.amount, NumberRule::NotNegative);

    // The call order sets the layout: consecutive fields pair up on each row of the two-column
    // grid.
    auto *name = text(QStringLiteral("GoodsName"), captions.at(0), 120);
    name->setPlaceholderText(QStringLiteral("必填"));
    text(QStringLiteral("GoodCode"), captions.at(1), 50);
    text(QStringLiteral("Brand"), captions.at(4), 50);
    text(QStringLiteral("Spec"), captions.at(2), 120);
    text(QStringLiteral("Model"), captions.at(3), 120);
    // These pass fixed captions, but a user caption still replaces them if the field appears in
    // goodsFields.
    text(QStringLiteral("ProducingArea"), QStringLiteral("商品产地"), 50);
    text(QStringLiteral("Manufacturer"), QStringLiteral("生产厂家"), 120);

    auto *unitBox = new QWidget;
    auto *unitLayout = new QHBoxLayout(unitBox);
    unitLayout->setContentsMargins(0, 0, 0, 0);
    m_unit = new QComboBox;
    m_unit->setObjectName(QStringLiteral("CB_GoodsUnit"));
    auto *unitButton = new QToolButton;
    unitButton->setObjectName(QStringLiteral("Btn_GoodsUnit"));
    unitButton->setText(QStringLiteral("…"));
    unitButton->setToolTip(QStringLiteral("商品单位维护"));
    // The maintenance button stays hidden until setUnitMaintenance gives it something to run.
    unitButton->hide();
    m_unitButton = unitButton;
    // The entries are first read into m_record because fillUnits clears both combos. showRecord
    // then puts the entries back and reselects the units by id in the reloaded lists.
    connect(unitButton, &QToolButton::clicked, this, [this] {
        if (m_unitMaintenance) {
            readRecord();
            m_unitMaintenance(this);
            fillUnits();
            showRecord();
        }
    });
    unitLayout->addWidget(m_unit, 1);
    unitLayout->addWidget(unitButton);
    // The unit combo's value is the item data (a unit id), with 0 for the blank first item.
    m_widgets.insert(QStringLiteral("GoodsUnitID"), m_unit);
    place(QStringLiteral("基本单位"), unitBox);

    number(QStringLiteral("SalePrice"), QStringLiteral("预设售价 (元)"), price);
    number(QStringLiteral("StockPrice"), QStringLiteral("参考进价 (元)"), price);
    // Colour is editable free text, stored as text rather than an id; the blank first item allows
    // no colour.
    auto *color = new QComboBox;
    color->setObjectName(QStringLiteral("CB_Color"));
    color->setEditable(true);
    color->addItem(QString());
    color->addItems(GoodsItems(m_ctx.database()).colorChoices());
    color->lineEdit()->setMaxLength(50);
    m_widgets.insert(QStringLiteral("Color"), color);
    place(QStringLiteral("颜色"), color);
    number(QStringLiteral("UnitPrice"), QStringLiteral("单价 (元)"), price);
    text(QStringLiteral("BarCode"), QStringLiteral("条形码"), 50);
    number(QStringLiteral("LowerStorage"), QStringLiteral("最低库存"), limit);
    number(QStringLiteral("TopStorage"), QStringLiteral("最高库存"), limit);

    auto *subBox = new QWidget;
    auto *subLayout = new QHBoxLayout(subBox);
    subLayout->setContentsMargins(0, 0, 0, 0);
    m_hasSubUnit = new QCheckBox(QStringLiteral("有子单位"));
    m_hasSubUnit->setObjectName(QStringLiteral("CK_HasSubUnit"));
    m_subUnit = new QComboBox;
    m_subUnit->setObjectName(QStringLiteral("CB_SubUnit"));
    // The rate uses a fixed 4 decimals. It is registered through numberEdit but sits inside
    // subBox, not in its own grid cell.
    auto *rate = numberEdit(QStringLiteral("SubUnitRate"), NumberRule::quantity(4, NumberRule::NotNegative));
    subLayout->addWidget(m_hasSubUnit);
    subLayout->addWidget(m_subUnit, 1);
    subLayout->addWidget(new QLabel(QStringLiteral("换算比例")));
    subLayout->addWidget(rate, 1);
    m_widgets.insert(QStringLiteral("HasSubUnit"), m_hasSubUnit);
    m_widgets.insert(QStringLiteral("SubUnitID"), m_subUnit);
    // Span 2 makes the sub-unit group fill a whole row.
    place(QStringLiteral("子单位"), subBox, 2);
    connect(m_hasSubUnit, &QCheckBox::toggled, this, &GoodsInfoDialog::updateSubUnit);

    auto *remark = new QLineEdit;
    remark->setObjectName(widgetName(QStringLiteral("Remark")));
    remark->setMaxLength(255);
    m_widgets.insert(QStringLiteral("Remark"), remark);
    place(QStringLiteral("备注"), remark, 2);
    // row already points past the last filled row, so stretching the row below pushes all fields
    // to the top.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Both unit combos must hold their ids before showRecord tries to select them.
    fillUnits();
    // The colour combo's inner line edit is added because Enter is typed there, not in the combo
    // itself.
    EnterMovesFocus::install(this, m_widgets.values() << color->lineEdit());
    return page;
}

QWidget *GoodsInfoDialog::buildCustomPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // One edit per caption, named CustomField1, CustomField2 and so on, in columns of five. For
    // example, i = 7 lands on row 2, with the label in grid column 2 and the edit in column 3.
    const QStringList captions = GoodsFieldNames::customFieldCaptions(m_ctx.database());
    for (int i = 0; i < captions.size(); ++i) {
        const QString field = QStringLiteral("CustomField%1").arg(i + 1);
        auto *edit = new QLineEdit;
        edit->setObjectName(widgetName(field));
        edit->setMaxLength(50);
        EnterMovesFocus::install(this, {edit});
        m_widgets.insert(field, edit);
        grid->addWidget(new QLabel(captions.at(i)), i % 5, (i / 5) * 2);
        grid->addWidget(edit, i % 5, (i / 5) * 2 + 1);
    }
    // Stretching row 5 keeps the five field rows at the top.
    grid->setRowStretch(5, 1);
    return page;
}

// Both unit combos get the same list after a blank item with data 0; shownValues turns that 0 into
// a null.
void GoodsInfoDialog::fillUnits()
{
    const QList<QPair<QString, int>> units = GoodsItems(m_ctx.database()).unitChoices();
    for (QComboBox *combo : {m_unit, m_subUnit}) {
        combo->clear();
        combo->addItem(QString(), 0);
        for (const auto &unit : units)
            combo->addItem(unit.first, unit.second);
    }
}

// Passing an empty function hides prior and next again.
void GoodsInfoDialog::setNavigator(Navigator navigator)
{
    m_navigator = std::move(navigator);
    m_prior->setVisible(bool(m_navigator));
    m_next->setVisible(bool(m_navigator));
}

void GoodsInfoDialog::setUnitMaintenance(std::function<void(QWidget *)> maintain)
{
    m_unitMaintenance = std::move(maintain);
    m_unitButton->setVisible(bool(m_unitMaintenance));
}

// NumberEdit is tested before QLineEdit, so it is always handled as a figure. A null value clears
// it. A checkbox is ticked only for exactly 1. A fixed combo is selected by data, and an unknown
// id falls back to the blank item 0.
void GoodsInfoDialog::showRecord()
{
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        const QVariant value = m_record.value(it.key());
        if (auto *number = qobject_cast<NumberEdit *>(it.value()))
            number->setValue(value.isNull() ? std::nullopt : std::optional<double>(doubleValue(value)));
        else if (auto *edit = qobject_cast<QLineEdit *>(it.value()))
            edit->setText(textValue(value));
        else if (auto *check = qobject_cast<QCheckBox *>(it.value()))
            check->setChecked(intValue(value) == 1);
        else if (auto *combo = qobject_cast<QComboBox *>(it.value())) {
            if (combo->isEditable()) {
                combo->setCurrentText(textValue(value));
            } else {
                const int at = combo->findData(intValue(value));
                combo->setCurrentIndex(at < 0 ? 0 : at);
            }
        }
    }
    // The snapshot is taken last, after the enabling and the picture tab are updated, so the
    // baseline matches exactly what is on screen.
    updateSubUnit();
    updatePicturePage();
    m_shownValues = shownValues();
}

// Gives one entry per registered widget, read in the same form showRecord wrote it, so that an
// untouched form compares equal to its snapshot.
QHash<QString, QVariant> GoodsInfoDialog::shownValues() const
{
    QHash<QString, QVariant> values;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        QVariant value;
        if (auto *number = qobject_cast<NumberEdit *>(it.value())) {
            // Empty is unset; text that is no number stays text until save refuses it.
            const NumberEntry entry = number->entry();
            value = entry.empty ? QVariant() : entry.value ? QVariant(*entry.value) : QVariant(number->text());
        } else if (auto *edit = qobject_cast<QLineEdit *>(it.value()))
            value = edit->text().trimmed();
        else if (auto *check = qobject_cast<QCheckBox *>(it.value()))
            value = check->isChecked() ? 1 : 0;
        else if (auto *combo = qobject_cast<QComboBox *>(it.value()))
            value = combo->isEditable() ? QVariant(combo->currentText().trimmed()) : combo->currentData();
        // Unit ids of 0 or less become null, so the blank unit compares equal to a unit stored as
        // null.
        if (it.key() == QLatin1String("GoodsUnitID") || it.key() == QLatin1String("SubUnitID"))
            value = intValue(value) > 0 ? value : QVariant();
        values.insert(it.key(), value);
    }
    return values;
}

// A new record always counts as modified, so move saves it before leaving.
bool GoodsInfoDialog::isModified() const
{
    return m_record.isNew() || shownValues() != m_shownValues;
}

// Unticked, the sub unit and rate are cleared even though the disabled widgets still hold their
// old contents.
void GoodsInfoDialog::readRecord()
{
    const QHash<QString, QVariant> values = shownValues();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_record.set(it.key(), it.value());
    if (!m_hasSubUnit->isChecked()) {
        m_record.set(QStringLiteral("SubUnitID"), QVariant());
        m_record.set(QStringLiteral("SubUnitRate"), QVariant());
    }
}

void GoodsInfoDialog::updateSubUnit()
{
    const bool on = m_hasSubUnit->isChecked();
    m_subUnit->setEnabled(on);
    m_widgets.value(QStringLiteral("SubUnitRate"))->setEnabled(on);
}

void GoodsInfoDialog::updatePicturePage()
{
    // A new goods gets its pictures once it is stored.
    m_pages->setTabVisible(2, !m_record.isNew());
    // The page is given the record's id even for a new record, whose tab is hidden above.
    m_pictures->setGoods(m_record.goodsId);
}

// Checks figures first, then copies the form, validates and stores. For example, SalePrice typed
// as "1.2.3" switches to the basic tab, shows the caption's message through read and returns
// false. A disabled edit, such as the rate with the sub unit off, and an empty edit never block.
bool GoodsInfoDialog::save()
{
    // A figure that is no number is named before anything else is checked.
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        auto *number = qobject_cast<NumberEdit *>(it.value());
        std::optional<double> value;
        if (number && number->isEnabled() && !number->entry().ok() && !number->entry().empty) {
            m_pages->setCurrentIndex(0);
            number->read(GoodsItems::caption(it.key()), m_prompter, value);
            return false;
        }
    }
    readRecord();
    GoodsItems items(m_ctx.database());
    // Rules are read from the ini at each save, so changes made in the settings dialog apply
    // without reopening the editor.
    const GoodsSettings rules = GoodsSettings::read(m_ctx.ini());
    try {
        // Only the first problem is shown. Its widget gets focus on tab 1 for custom fields and on
        // tab 0 otherwise.
        const QList<GoodsProblem> problems = items.validate(m_record, rules);
        if (!problems.isEmpty()) {
            m_prompter.information(this, problems.first().message);
            if (QWidget *w = m_widgets.value(problems.first().field)) {
                m_pages->setCurrentIndex(w->objectName().startsWith(QLatin1String("Edt_CustomField")) ? 1 : 0);
                w->setFocus();
            }
            return false;
        }
        m_savedId = items.save(m_record, rules, m_ctx.session);
        GoodsPictures::ConvertGoodsPictures(m_ctx.database());
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return false;
    }
    return true;
}

bool GoodsInfoDialog::saveAndAdd()
{
    if (!save())
        return false;
    // The new record takes its GoodsTypeID from the record just saved, which readRecord filled
    // from the form.
    m_record = GoodsItems(m_ctx.database()).newRecord(intValue(m_record.value(QStringLiteral("GoodsTypeID"))));
    showRecord();
    m_pages->setCurrentIndex(0);
    m_widgets.value(QStringLiteral("GoodsName"))->setFocus();
    return true;
}

bool GoodsInfoDialog::move(int step)
{
    // A goods shown unchanged is not saved again (nor checked, so an old duplicate does not block).
    if (!m_navigator || (isModified() && !save()))
        return false;
    // The navigator answers 0 at either end of the list, and the shown record then stays as it is.
    const int id = m_navigator(step);
    if (id == 0)
        return false;
    try {
        m_record = GoodsItems(m_ctx.database()).load(id);
    } catch (const DbError &e) {
        // A goods that cannot be loaded leaves the previous record shown.
        m_prompter.information(this, e.message());
        return false;
    }
    showRecord();
    return true;
}
