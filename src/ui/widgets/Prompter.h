#pragma once
#include <QString>
#include <functional>

class QWidget;

// How a screen shows its messages and asks its Yes/No questions. The default uses message boxes
// captioned with the product title; tests put recorders in their place.
struct Prompter
{
    std::function<void(QWidget *parent, const QString &text)> information;
    std::function<void(QWidget *parent, const QString &text)> error;
    std::function<bool(QWidget *parent, const QString &text)> question;   // true for Yes

    static Prompter messageBoxes();
};
