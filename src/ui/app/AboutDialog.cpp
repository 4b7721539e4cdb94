/*
 * An about box with the product name and version, a web page link and a mail link, over an OK
 * button at a fixed size. LinkLabel is a blue label with a pointing-hand cursor that underlines
 * itself while hovered and opens its URL when a left click is released inside it.
 */
#include "AboutDialog.h"
#include "GlyphIcon.h"
#include "data/Version.h"
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

LinkLabel::LinkLabel(const QString &text, const QString &url, QWidget *parent)
    : QLabel(text, parent)
    , m_url(url)
{
    setCursor(Qt::PointingHandCursor);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(p);
}

void LinkLabel::setUnderline(bool on)
{
    // font() returns a copy, so the underline is set on that copy and written back with setFont.
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    setUnderline(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    setUnderline(false);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The URL opens only if the left button is released inside the label, so dragging off cancels
    // the click; the base handler runs in every case.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        QDesktopServices::openUrl(QUrl(m_url));
    QLabel::mouseReleaseEvent(event);
}

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFm_About"));
    setWindowTitle(Product::title());

    auto *icon = new QLabel(this);
    icon->setPixmap(GlyphIcon(QStringLiteral("澄"), QColor(61, 149, 255)).pixmap(48, 48));
    auto *name = new QLabel(Product::title() + QStringLiteral(" V") + AboutVersionOf(GetProgramVersion()), this);
    name->setObjectName(QStringLiteral("Lbl_Product"));
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    name->setFont(bold);
    auto *web = new LinkLabel(Product::webPage(), Product::webPage(), this);
    web->setObjectName(QStringLiteral("Lbl_WebPage"));
    // The mailto: scheme hands the address to the desktop mail client.
    auto *mail = new LinkLabel(Product::mailAddress(), QStringLiteral("mailto:") + Product::mailAddress(), this);
    mail->setObjectName(QStringLiteral("Lbl_Mail"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->addWidget(name);
    text->addSpacing(8);
    text->addWidget(web);
    text->addWidget(mail);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // SetFixedSize gives the dialog its layout's size hint and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
