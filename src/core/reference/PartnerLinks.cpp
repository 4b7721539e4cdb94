#include "PartnerLinks.h"
#include "data/DbError.h"
#include <QRegularExpression>

QUrl partnerWebUrl(const QString &text)
{
    const QString address = text.trimmed();
    const QString refused = QStringLiteral("“%1”不是网址，只能打开 http 或 https 网址。").arg(address);
    if (address.isEmpty())
        throw RuleError(QStringLiteral("没有填写主页。"));
    // A scheme is letters before ':' that are not a host followed by a port number.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):(?!\\d+(/|$))"));
    const QRegularExpressionMatch match = scheme.match(address);
    QString full = address;
    if (match.hasMatch()) {
        const QString name = match.captured(1).toLower();
        if (name != QLatin1String("http") && name != QLatin1String("https"))
            throw RuleError(refused);
    } else {
        full = QStringLiteral("http://") + address;
    }
    const QUrl url(full, QUrl::StrictMode);
    // Strict parsing must succeed, a host must be present, user info such as "u@host" is refused,
    // and any backslash in the typed text is refused.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || address.contains(u'\\'))
        throw RuleError(refused);
    return url;
}

QUrl partnerMailUrl(const QString &text)
{
    QString address = text.trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7);
    if (address.isEmpty())
        throw RuleError(QStringLiteral("没有填写电子邮件地址。"));
    // Exactly one '@' with text on both sides. Whitespace, '?', '&', ',', ';' and the other listed
    // characters are excluded, so no query headers or further recipients can be added.
    static const QRegularExpression mail(QStringLiteral("^[^@\\s?&/\\\\:;,<>\"]+@[^@\\s?&/\\\\:;,<>\"]+$"));
    if (!mail.match(address).hasMatch())
        throw RuleError(QStringLiteral("“%1”不是有效的电子邮件地址。").arg(address));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    return url;
}
