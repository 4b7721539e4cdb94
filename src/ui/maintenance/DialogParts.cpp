/*
 * Small builders for the maintenance dialogs: a file row with a browse button, a named button and
 * a right-aligned button row.
 */
#include "DialogParts.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

QHBoxLayout *MakeFileRow(QWidget *parent, QLineEdit *file, const std::function<void()> &browse)
{
    file->setObjectName(QStringLiteral("Edt_FileName"));
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("Btn_Browse"));
    button->setText(QStringLiteral("…"));
    button->setToolTip(QStringLiteral("选择备份文件"));
    // The parent is the connection context, so the browse callback stops being called once the
    // parent is destroyed.
    QObject::connect(button, &QToolButton::clicked, parent, browse);
    auto *row = new QHBoxLayout;
    // Stretch 1 gives the file box the spare width.
    row->addWidget(file, 1);
    row->addWidget(button);
    return row;
}

QPushButton *MakeButton(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

QHBoxLayout *MakeButtonRow(QPushButton *first, QPushButton *second)
{
    // The first button becomes the default, so Enter triggers it.
    first->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    return row;
}
