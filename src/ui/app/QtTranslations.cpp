#include "QtTranslations.h"
#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts of Qt's file dialogs that its zh_CN catalogue does not hold.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QString, QString> texts = {
            {QStringLiteral("QAbstractFileIconProvider|Folder"), QStringLiteral("文件夹")},
            {QStringLiteral("QAbstractFileIconProvider|Drive"), QStringLiteral("驱动器")},
            {QStringLiteral("QAbstractFileIconProvider|File"), QStringLiteral("文件")},
        };
        return texts.value(QLatin1String(context) + QLatin1Char('|') + QLatin1String(sourceText));
    }
};

} // namespace

QTranslator *InstallQtTranslations(QCoreApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto *translator = new QTranslator(&app);
    // qtbase holds the widgets' texts; the "qt" catalogue only refers to it and to modules we do not use.
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    // Translators installed later are asked first: the catalogue, then the texts it lacks.
    auto *missing = new MissingQtTexts(translator);
    QCoreApplication::installTranslator(missing);
    QCoreApplication::installTranslator(translator);
    return translator;
}
