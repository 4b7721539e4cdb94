/*
 * Builds one input widget for each report filter, chosen by the filter's kind. Each widget is
 * named after the filter and tagged with a filterKind property. FilterInputValue and
 * SetFilterInputValue read that tag to cast the widget back to its concrete type, so they expect
 * widgets made by CreateFilterInput. YearMonthInput yields the first day of the chosen month, and
 * PartnerPickerInput is a read-only line edit that holds a partner id.
 */
#include "ReportFilterInputs.h"
#include "OptionalDateEdit.h"
#include "app/AppContext.h"
#include "reference/SelectPartner.h"
#include "reports/ReportLookups.h"
#include "widgets/GuardedSlot.h"
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

YearMonthInput::YearMonthInput(const QString &name, QWidget *parent) : QWidget(parent)
{
    m_year = new QComboBox(this);
    m_year->setObjectName(name + QStringLiteral("_Year"));
    const QDate today = QDate::currentDate();
    // Each year entry carries the year as int data, which both value and setValue match against.
    for (int year : ReportLookups::reportYears(today.year()))
        m_year->addItem(QString::number(year), year);
    m_month = new QComboBox(this);
    m_month->setObjectName(name + QStringLiteral("_Month"));
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')), month);
    auto *monthLabel = new QLabel(QStringLiteral("报表月份"), this);
    monthLabel->setBuddy(m_month);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_year);
    layout->addWidget(monthLabel);
    layout->addWidget(m_month);
    setFocusProxy(m_year);
    setValue(today);
}

QDate YearMonthInput::value() const
{
    // The day is always 1, so every date within one month gives the same value.
    return QDate(m_year->currentData().toInt(), m_month->currentData().toInt(), 1);
}

void YearMonthInput::setValue(const QDate &month)
{
    // Entries are matched by data, so the day of the passed date is ignored.
    m_year->setCurrentIndex(m_year->findData(month.year()));
    m_month->setCurrentIndex(m_month->findData(month.month()));
}

PartnerPickerInput::PartnerPickerInput(AppContext &ctx, PartnerKind kind, const Prompter &prompter, QWidget *parent)
    : QLineEdit(parent), m_ctx(ctx), m_kind(kind), m_prompter(prompter)
{
    // Read-only, so a partner can be set only through the two trailing actions or setPartner.
    setReadOnly(true);
    QAction *choose = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    choose->setObjectName(QStringLiteral("Act_PickPartner"));
    choose->setToolTip(partnerKindTexts(kind).windowCaption);
    connect(choose, &QAction::triggered, this, GuardedSlot(this, &PartnerPickerInput::pick));
    QAction *clear = addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("Act_ClearPartner"));
    // Hidden until a partner is set; setPartner finds it by this object name and toggles it.
    clear->setVisible(false);
    connect(clear, &QAction::triggered, this, [this] { setPartner(0, {}); });
}

void PartnerPickerInput::setPartner(int id, const QString &name)
{
    // An id of 0 or below means no partner. For example, setPartner(-5, "X") stores 0, blanks the
    // text and hides the clear action.
    m_id = qMax(0, id);
    setText(m_id > 0 ? name : QString());
    findChild<QAction *>(QStringLiteral("Act_ClearPartner"))->setVisible(m_id > 0);
}

void PartnerPickerInput::pick()
{
    const PartnerChoice choice = SelectPartner(m_ctx, m_kind, this, m_prompter);
    // If the user makes no choice, the current partner stays as it is.
    if (choice.chosen())
        setPartner(choice.customerId, choice.customerName);
}

QWidget *CreateFilterInput(const ReportFilter &filter, AppContext &ctx, const Prompter &prompter, QWidget *parent)
{
    QWidget *input = nullptr;
    switch (filter.kind) {
    case FilterKind::Date:
        input = new OptionalDateEdit(filter.dateDefault, parent);
        break;
    case FilterKind::Text:
        input = new QLineEdit(filter.initialText, parent);
        break;
    case FilterKind::YearMonth:
        input = new YearMonthInput(filter.name, parent);
        break;
    case FilterKind::Lookup:
    case FilterKind::Choice: {
        auto *combo = new QComboBox(parent);
        // Choice filters use their own fixed list, while Lookup filters query the database each
        // time an input is created.
        const QList<LookupItem> items = filter.kind == FilterKind::Choice
                                            ? filter.choices
                                            : ReportLookups::items(ctx.database(), ctx.session, filter.lookup);
        for (const LookupItem &item : items)
            combo->addItem(item.text, item.key);
        input = combo;
        break;
    }
    case FilterKind::Partner:
        input = new PartnerPickerInput(ctx, filter.partnerKind, prompter, parent);
        break;
    }
    input->setObjectName(filter.name);
    // This tag is the only thing the two functions below use to choose their cast.
    input->setProperty("filterKind", int(filter.kind));
    return input;
}

QVariant FilterInputValue(const QWidget *input)
{
    switch (FilterKind(input->property("filterKind").toInt())) {
    case FilterKind::Date:
        return static_cast<const OptionalDateEdit *>(input)->value();
    case FilterKind::Text:
        return static_cast<const QLineEdit *>(input)->text();
    case FilterKind::YearMonth:
        return static_cast<const YearMonthInput *>(input)->value();
    case FilterKind::Lookup:
        // A negative key, or data that cannot be read as a number, is reported as 0.
        return qMax(0, static_cast<const QComboBox *>(input)->currentData().toInt());
    case FilterKind::Choice:
        return static_cast<const QComboBox *>(input)->currentData().toString();
    case FilterKind::Partner:
        return static_cast<const PartnerPickerInput *>(input)->partnerId();
    }
    // Reached only when the tag holds no known kind.
    return {};
}

void SetFilterInputValue(QWidget *input, const QVariant &value, AppContext &ctx)
{
    switch (FilterKind(input->property("filterKind").toInt())) {
    case FilterKind::Date:
        static_cast<OptionalDateEdit *>(input)->setValue(value.toDate());
        break;
    case FilterKind::Text:
        static_cast<QLineEdit *>(input)->setText(value.toString());
        break;
    case FilterKind::YearMonth:
        static_cast<YearMonthInput *>(input)->setValue(value.toDate());
        break;
    case FilterKind::Lookup: {
        auto *combo = static_cast<QComboBox *>(input);
        const int key = value.toInt();
        // A key of 0 or below selects the Lookups::BlankKey entry, and keys are searched as
        // strings, so 7 looks for "7". If no entry matches, the first entry is selected.
        combo->setCurrentIndex(qMax(0, combo->findData(QString::number(key > 0 ? key : Lookups::BlankKey))));
        break;
    }
    case FilterKind::Choice: {
        auto *combo = static_cast<QComboBox *>(input);
        // An unknown value falls back to the first entry.
        combo->setCurrentIndex(qMax(0, combo->findData(value.toString())));
        break;
    }
    case FilterKind::Partner:
        // The name is looked up by the same id; setPartner then blanks it again if the id is 0 or
        // below.
        static_cast<PartnerPickerInput *>(input)->setPartner(value.toInt(),
                                                             ReportLookups::partnerName(ctx.database(), value.toInt()));
        break;
    }
}
