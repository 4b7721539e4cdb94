#include "Prompter.h"
#include "data/Version.h"
#include <QMessageBox>

Prompter Prompter::messageBoxes()
{
    Prompter p;
    p.information = [](QWidget *parent, const QString &text) {
        QMessageBox::information(parent, Product::title(), text);
    };
    p.error = [](QWidget *parent, const QString &text) {
        QMessageBox::critical(parent, Product::title(), text);
    };
    p.question = [](QWidget *parent, const QString &text) {
        return QMessageBox::question(parent, Product::title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    return p;
}
