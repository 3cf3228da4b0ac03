#pragma once

#include "KeyedList.h"

#include <QString>

#include <stdexcept>

namespace kavro {

// Common uses of the keyed list.

// Adds the item at the end of the list.
template <typename T> void AppendToList(KeyedList<T>& list, T item) {
    list.Add(std::move(item));
}

// Adds the item at the end of the list under the key. A key already present
// (letter case ignored) throws std::invalid_argument and leaves the list as it was.
template <typename T> void AppendToListWithKey(KeyedList<T>& list, T item, const QString& key) {
    if (!list.Add(std::move(item), key))
        throw std::invalid_argument("AppendToListWithKey: key already present: " +
                                    key.toStdString());
}

// The item stored under the key, or the fallback when there is none.
template <typename T>
T ListItemOrDefault(const KeyedList<T>& list, const QString& key, T fallback) {
    return list.ValueOr(key, std::move(fallback));
}

} // namespace kavro
