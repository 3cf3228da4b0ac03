/*
 * Looks up each message when asked, and takes an empty resource text as a missing one.
 */
#include "ClientTexts.h"

#include "TextResources.h"

namespace kavro::client {

QString ClientText(const char* key, const char* english) {
    const QString text = ResourceText(QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

} // namespace kavro::client
