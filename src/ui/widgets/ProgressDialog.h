#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <functional>

// Keeps a window responsive during long work: runs pending events at most every 50 ms.
class EventPump
{
public:
    EventPump() { m_timer.start(); }
    void pump(bool force = false);
private:
    QElapsedTimer m_timer;
};

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of long work: caption = title, a tip line and a bar; optionally a 取消
// button. It is modal while shown, and setValue lets pending window events run now and then, so
// the program repaints and the button answers while the work goes on.
class ProgressDialog : public QDialog
{
    Q_OBJECT
public:
    // maximum < 0: the amount of work is unknown (a busy bar).
    ProgressDialog(QWidget *parent, const QString &title, const QString &tip, qint64 maximum, bool cancellable = false);

    void setMaximum(qint64 maximum);
    void setTip(const QString &tip);
    void setValue(qint64 value);
    qint64 value() const { return m_value; }
    bool wasCancelled() const { return m_cancelled; }
    // For core services that report progress as (done, total) and stop when told false.
    std::function<bool(qint64, qint64)> callback();

signals:
    void cancelled();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cancel();

    QLabel *m_tip;
    QProgressBar *m_bar;
    QPushButton *m_cancel = nullptr;
    EventPump m_pump;
    qint64 m_maximum = 0;
    qint64 m_value = 0;
    bool m_cancelled = false;
};

