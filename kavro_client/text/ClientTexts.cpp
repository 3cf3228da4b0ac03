/*
 * Looks up a message by key and falls back to its English text; once the process-wide flag is set,
 * the lookup is skipped for good.
 */
#include "text/ClientTexts.h"

#include "TextResources.h"

#include <atomic>

namespace kavro::client {

namespace {

std::atomic<bool> g_builtInOnly{false};

} // namespace

QString ClientText(const char* key, const char* english) {
    if (g_builtInOnly.load())
        return QString::fromUtf8(english);
    const QString text = ResourceText(QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

void UseBuiltInClientTexts() {
    g_builtInOnly.store(true);
}

} // namespace kavro::client
