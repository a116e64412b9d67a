#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

namespace pd {

// Where Qt's translations are installed.
QString QtTranslationsDirectory();

// Gives Qt's own texts (the dialogs' buttons and labels) in Japanese, like the
// rest of the interface, whatever the system locale. Returns the installed
// translator, owned by `app`, or nullptr when there is no Japanese catalogue
// in `directory`: Qt's texts then stay English and the program goes on.
QTranslator* InstallQtTranslations(QCoreApplication& app, const QString& directory = QtTranslationsDirectory());

// Makes Japanese the application's locale (QLocale()), so what Qt formats
// or names for the interface (the open dialog's sizes, dates and file types)
// reads Japanese like its labels. The system locale is left alone: the
// conversation list's times keep the user's separators.
void UseJapaneseFormats();

}  // namespace pd
