/*
 * Loads Qt's own translation for a language and installs it in the application, keeping one
 * translator at a time. The current translator is remembered in a static pointer, so that the next
 * call can remove it before looking for another.
 */
#include "QtTranslations.h"

#include "CommonSettings.h"
#include "LogCategories.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace kavro {

namespace {

// The translator is a child of the application and dies with it. QPointer then turns null, so a
// later call does not delete it a second time.
QPointer<QTranslator>& InstalledTranslator() {
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

bool InstallQtTranslations(const QString& language) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || language.isEmpty())
        return false;
    if (InstalledTranslator()) {
        // The old translation goes before the new one is looked for; if the search fails, none
        // from this function stays installed.
        QCoreApplication::removeTranslator(InstalledTranslator());
        delete InstalledTranslator().data();
    }
    auto* translator = new QTranslator(application);
    const QString name = QStringLiteral("qtbase_") + language;
    // Qt's own folder is tried first, and the first file that loads wins.
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 AppBaseFolder() + QStringLiteral("translations")};
    for (const QString& folder : folders) {
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator);
            InstalledTranslator() = translator;
            return true;
        }
    }
    delete translator;
    // English needs no translation: Qt's own texts are English.
    if (language != QStringLiteral("en"))
        qCWarning(lcKavroSettings).noquote()
            << QStringLiteral("Qt's translation %1 was not found in %2; Qt's own buttons and "
                              "dialogs stay in English.")
                   .arg(name, folders.join(QStringLiteral(", ")));
    return false;
}

} // namespace kavro
