/*
 * A line edit with a drop-down of known names and an optional picker button, both feeding one
 * key/name pair. Text the user types or picks from the drop-down goes through typed(), which looks
 * the key up by exact trimmed name. The button goes through pick(), and choose() sets a pair from
 * outside. Both use setCounterpart and then emit edited followed by picked. m_chosenName remembers
 * the name a key came with, so the key survives while the text still matches it.
 */
#include "CounterpartField.h"
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

CounterpartField::CounterpartField(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(120);
    m_edit->setToolTip(QStringLiteral("从弹出窗口中选择"));
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("…"));
    m_button->setToolTip(QStringLiteral("从弹出窗口中选择"));
    m_button->setVisible(false);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    // textEdited fires only for user edits, so the setText call in setCounterpart does not trigger
    // the lookup again.
    connect(m_edit, &QLineEdit::textEdited, this, &CounterpartField::typed);
    connect(m_button, &QToolButton::clicked, this, &CounterpartField::pick);
}

void CounterpartField::setChoices(QList<Choice> choices)
{
    m_choices = std::move(choices);
    QStringList names;
    for (const auto &entry : std::as_const(m_choices))
        names << entry.second;
    // Each call builds a fresh completer over the new names. The old one is deleted before the new
    // one is installed. Contains-matching lets any part of a name find it.
    auto *completer = new QCompleter(names, m_edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    delete m_edit->completer();
    m_edit->setCompleter(completer);
    // Choosing from the drop-down resolves the key the same way typing does.
    connect(completer, qOverload<const QString &>(&QCompleter::activated), this, &CounterpartField::typed);
}

void CounterpartField::setPicker(Picker picker)
{
    m_picker = std::move(picker);
    m_button->setVisible(bool(m_picker));
}

void CounterpartField::setCounterpart(int id, const QString &name)
{
    m_id = id;
    m_chosenName = name.trimmed();
    m_edit->setText(name);
}

void CounterpartField::choose(int id, const QString &name)
{
    setCounterpart(id, name);
    emit edited(id, name);
    emit picked(id, name);
}

QString CounterpartField::name() const
{
    return m_edit->text().trimmed();
}

void CounterpartField::typed(const QString &text)
{
    const QString typedName = text.trimmed();
    // The drop-down also reports the name already chosen: a namesake must not take its place.
    if (m_id <= 0 || typedName != m_chosenName) {
        m_id = 0;
        int found = 0;
        for (const auto &[id, name] : std::as_const(m_choices)) {
            if (name.trimmed() == typedName) {
                m_id = id;
                ++found;
            }
        }
        // Zero or several exact matches leave key 0, so a namesake is never picked by guess.
        if (found != 1)
            m_id = 0;
        m_chosenName = m_id > 0 ? typedName : QString();
    }
    emit edited(m_id, typedName);
}

void CounterpartField::pick()
{
    if (!m_picker)
        return;
    // An empty result means the selection window was cancelled, and nothing changes.
    const std::optional<Choice> choice = m_picker();
    if (!choice)
        return;
    setCounterpart(choice->first, choice->second);
    emit edited(choice->first, choice->second);
    emit picked(choice->first, choice->second);
}
