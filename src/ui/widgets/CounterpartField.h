#pragma once
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

// The counterpart of a bill: a name typed freely (with a drop-down of the known names) and a
// "…" button that opens a full selection window. A chosen key stays while its name is unchanged;
// a typed name that only one entry of the list carries takes its key; other text (no entry, or
// several namesakes) is kept as the name alone (key 0) for the save to settle.
class CounterpartField : public QWidget
{
    Q_OBJECT
public:
    using Choice = std::pair<int, QString>;
    using Picker = std::function<std::optional<Choice>()>;

    explicit CounterpartField(QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    QToolButton *button() const { return m_button; }

    // The names of the drop-down and the keys of typed names.
    void setChoices(QList<Choice> choices);
    // The selection window of "…"; no picker hides the button.
    void setPicker(Picker picker);
    void setCounterpart(int id, const QString &name);
    // Sets a counterpart chosen outside the field as if the user had picked it.
    void choose(int id, const QString &name);
    int id() const { return m_id; }
    QString name() const;

signals:
    // The user typed or picked a counterpart.
    void edited(int id, const QString &name);
    // "…" chose one (after edited).
    void picked(int id, const QString &name);

private:
    void typed(const QString &text);
    void pick();

    QLineEdit *m_edit;
    QToolButton *m_button;
    QList<Choice> m_choices;
    Picker m_picker;
    int m_id = 0;
    QString m_chosenName;    // the name the key was chosen with
};
