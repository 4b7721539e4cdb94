#pragma once
#include <QString>
#include <QUrl>

// 打开网站 and 发送邮件 hand a partner's Url and Email to the desktop. Only web addresses and mail
// addresses leave the program: anything else (a path, file:, a program, a script) is refused with
// a RuleError whose message the screen shows.

// http or https only; "http://" goes in front of an address without a scheme ("www.a.com",
// "www.a.com:8080/x").
QUrl partnerWebUrl(const QString &text);
// A mailto: URL for one address (a leading "mailto:" is accepted); no headers or extra recipients.
QUrl partnerMailUrl(const QString &text);
