#pragma once

#include <QString>

namespace kavro::client {

// A message of the client library in the program's language: the text of
// `key` in the language files, else the built-in English text. The two take
// the same %1, %2... arguments.
QString ClientText(const char* key, const char* english);

// From now on every message of the client library is its built-in English
// text, whatever the language files say: for a tool whose own messages are
// English, so that each of its lines is in one language.
void UseBuiltInClientTexts();

} // namespace kavro::client
