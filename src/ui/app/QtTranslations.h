#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own texts (standard buttons, file dialogs, the edit menu of text boxes) in Chinese, from
// the zh_CN catalogue installed with Qt's translations; the calendar and number formats follow
// the Chinese locale. Without the catalogue the program runs on quietly with Qt's English texts.
// Answers the catalogue's translator (owned by app; deleting it takes the Chinese texts away
// again), or nullptr when the catalogue was not found.
QTranslator *InstallQtTranslations(QCoreApplication &app);
