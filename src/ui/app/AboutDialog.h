#pragma once
#include <QDialog>
#include <QLabel>

// A link text that underlines itself and shows a hand while the mouse is over it; a click
// opens the address with the system's handler.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    LinkLabel(const QString &text, const QString &url, QWidget *parent = nullptr);
protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
private:
    void setUnderline(bool on);
    QString m_url;
};

// 关于: the product with its version and the maker's web page and mail address.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
};
