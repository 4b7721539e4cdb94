#pragma once
#include <QObject>

class QWidget;

// Makes Enter in the given fields move to the next field, the way Tab does (data-entry dialogs
// where Enter must not press the default button).
class EnterMovesFocus : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Installs the filter (owned by owner) on every widget.
    static void install(QObject *owner, const QList<QWidget *> &fields);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
