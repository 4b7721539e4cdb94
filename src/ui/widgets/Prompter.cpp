#include "Prompter.h"
#include "data/Version.h"
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QMessageBox>

namespace {
// A message box with Chinese button texts whatever translations the machine has; questions default
// to the safe answer (否).
QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, Product::title(), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    if (QAbstractButton *b = box.button(QMessageBox::Ok))
        b->setText(QStringLiteral("确定"));
    if (QAbstractButton *b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("是(&Y)"));
    if (QAbstractButton *b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("否(&N)"));
    // The user goes on where they were: the box hands the focus back to that widget.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    if (focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
    return answer;
}
}

Prompter Prompter::messageBoxes()
{
    Prompter p;
    p.information = [](QWidget *parent, const QString &text) {
        ask(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
    };
    p.error = [](QWidget *parent, const QString &text) {
        ask(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
    };
    p.question = [](QWidget *parent, const QString &text) {
        return ask(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    return p;
}
