#pragma once
#include <QWidget>

class QLabel;

// The borderless start-up window (TFM_Splash) with its progress tip and the version label.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);
    // Shows the tip at once, even while the start-up work keeps the event loop busy.
    void setTip(const QString &tip);
    QString tip() const;
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    QLabel *m_tip;
};
