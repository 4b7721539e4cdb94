/*
 * A fixed 460×260 start-up window that stays on top and has no frame. It paints its own blue
 * gradient with a one-pixel border, and stacks the product title, a version line and a progress
 * tip. The caller shows it and then pushes progress text through setTip while the start-up work
 * runs on the same thread. setTip repaints at once and then handles pending events, so each tip
 * appears even though the work keeps the event loop from running.
 */
#include "SplashScreen.h"
#include "data/Version.h"
#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TFM_Splash"));
    setFixedSize(460, 260);

    auto *title = new QLabel(Product::title(), this);
    title->setObjectName(QStringLiteral("Lbl_Title"));
    QFont titleFont = title->font();
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white;"));
    title->setAlignment(Qt::AlignCenter);

    // The version line reads "V", then the version label, then "版", right-aligned under the title.
    auto *version = new QLabel(QStringLiteral("V") + GetVersionLabel() + QStringLiteral("版"), this);
    version->setObjectName(QStringLiteral("Lbl_Version"));
    version->setStyleSheet(QStringLiteral("color: rgb(227,238,253);"));
    version->setAlignment(Qt::AlignRight);

    m_tip = new QLabel(QStringLiteral("正在启动程序..."), this);
    m_tip->setObjectName(QStringLiteral("Lbl_Tip"));
    m_tip->setStyleSheet(QStringLiteral("color: white;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    // Stretch 2 above and stretch 3 below the title block hold it above the middle and push the
    // tip to the bottom margin.
    layout->addStretch(2);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addStretch(3);
    layout->addWidget(m_tip);

    // Centred in the primary screen's available area; with no primary screen the window keeps the
    // position Qt gives it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashScreen::setTip(const QString &tip)
{
    m_tip->setText(tip);
    // repaint() paints now, where update() would wait for the event loop. processEvents then
    // handles what else is queued, without handling user input during start-up.
    m_tip->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString SplashScreen::tip() const
{
    return m_tip->text();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(61, 149, 255));
    gradient.setColorAt(1, QColor(107, 133, 220));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(182, 195, 222));
    // Shrunk by one pixel on the right and bottom so the whole outline falls inside the widget: on
    // 460×260 it covers x 0..459 and y 0..259.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
