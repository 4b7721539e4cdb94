#pragma once
#include "documents/BillProblem.h"
#include "widgets/Prompter.h"
#include <QWidget>
#include <functional>

// Runs the save of an editor. A refused field is shown and takes the focus (fieldOf maps the
// problem's field to its widget), a database error is shown; true when it was saved.
inline bool SaveOrShow(QWidget *editor, const Prompter &prompter, const std::function<void()> &save,
                       const std::function<QWidget *(const QString &field)> &fieldOf)
{
    try {
        save();
    } catch (const BillValidationError &e) {
        prompter.information(editor, e.message());
        if (QWidget *field = fieldOf(e.problems().value(0).field))
            field->setFocus();
        return false;
    } catch (const DbError &e) {
        prompter.error(editor, e.message());
        return false;
    }
    return true;
}
