#pragma once

#include <QString>

namespace kavro {

// Makes Qt's own texts (the standard buttons OK, Cancel, Yes, No, the file and
// print dialogs) follow the program's language: installs Qt's translation
// "qtbase_<language>" from Qt's translations folder (Debian package
// qt6-translations-l10n) or from a "translations" folder in the base folder.
// Does nothing for an empty language or without an application object;
// false when no translation was found. A second call replaces the first
// translation.
bool InstallQtTranslations(const QString& language);

} // namespace kavro
