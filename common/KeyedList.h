#pragma once

#include <QHash>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kavro {

// Ordered list with positions from 1 whose items may carry a unique text key.
// Keys compare without regard to letter case. Appending and removing by key
// are O(1) on average: removed items leave a hole that is squeezed out lazily,
// so lists that items keep entering and leaving (the entry use tables) stay
// linear over many moves. Short lists (up to kLinearSlots slots) are searched
// one by one and keep no hash index, so the many small lists of a program (two
// per entry record) cost little more than their items; the index hashes keys
// by their case-folded characters without making folded copies.
template <typename T> class KeyedList {
    struct Slot {
        std::optional<T> value;
        QString key; // as given; empty when the item has none
    };

    // A key as the index holds it: hashed and compared without regard to
    // letter case, without making a folded copy of the text.
    struct IndexKey {
        QString text;
        friend bool operator==(const IndexKey& a, const IndexKey& b) noexcept {
            return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
        }
        friend std::size_t qHash(const IndexKey& key, std::size_t seed) noexcept {
            return FoldedHash(key.text, seed);
        }
    };

public:
    class const_iterator {
    public:
        using value_type = T;
        const_iterator(const std::vector<Slot>* items, std::size_t pos) : slots_(items), pos_(pos) {
            skipHoles();
        }
        const T& operator*() const { return *(*slots_)[pos_].value; }
        const T* operator->() const { return &*(*slots_)[pos_].value; }
        const QString& key() const { return (*slots_)[pos_].key; }
        const_iterator& operator++() {
            ++pos_;
            skipHoles();
            return *this;
        }
        bool operator==(const const_iterator& o) const { return pos_ == o.pos_; }
        bool operator!=(const const_iterator& o) const { return pos_ != o.pos_; }

    private:
        void skipHoles() {
            while (pos_ < slots_->size() && !(*slots_)[pos_].value)
                ++pos_;
        }
        const std::vector<Slot>* slots_;
        std::size_t pos_;
    };

    // Hash of the case-folded code points of a text: equal for texts that
    // compare equal without regard to letter case.
    static std::size_t FoldedHash(const QString& text, std::size_t seed) noexcept {
        std::size_t hash = seed ^ 0xcbf29ce484222325ull;
        const qsizetype size = text.size();
        const QChar* units = text.constData();
        for (qsizetype i = 0; i < size; ++i) {
            char32_t code = units[i].unicode();
            if (QChar::isHighSurrogate(code) && i + 1 < size && units[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(units[i], units[i + 1]);
                ++i;
            }
            hash = (hash ^ QChar::toCaseFolded(code)) * 0x100000001b3ull;
        }
        return hash;
    }

    int Count() const { return static_cast<int>(alive_); }

    // Makes room for `count` items, so that adding that many allocates nothing more.
    void Reserve(int count) {
        if (count <= 0)
            return;
        slots_.reserve(static_cast<std::size_t>(count));
        if (static_cast<std::size_t>(count) > kLinearSlots)
            index_.reserve(count);
    }
    bool IsEmpty() const { return alive_ == 0; }

    bool ContainsKey(const QString& key) const { return findSlot(key).has_value(); }

    // Appends the item, under the key when one is given. A key already
    // present leaves the list unchanged and gives false.
    bool Add(T item, const QString& key = QString()) {
        if (!key.isEmpty() && findSlot(key))
            return false;
        slots_.push_back(Slot{std::move(item), key});
        ++alive_;
        if (indexed_) {
            if (!key.isEmpty())
                index_.insert(IndexKey{key}, slots_.size() - 1);
        } else if (slots_.size() > kLinearSlots) {
            reindex();
        }
        return true;
    }

    // Inserts the item before position `before` (1..Count()+1); O(n).
    bool Insert(int before, T item, const QString& key = QString()) {
        if (before < 1 || before > Count() + 1)
            throw std::out_of_range("KeyedList::Insert: position out of range");
        if (!key.isEmpty() && findSlot(key))
            return false;
        compact();
        slots_.insert(slots_.begin() + (before - 1), Slot{std::move(item), key});
        ++alive_;
        reindex();
        return true;
    }

    // Item at position 1..Count(); out of range throws.
    const T& Item(int position) const {
        const_cast<KeyedList*>(this)->compact();
        if (position < 1 || position > Count())
            throw std::out_of_range("KeyedList::Item: position out of range");
        return *slots_[static_cast<std::size_t>(position - 1)].value;
    }
    T& Item(int position) {
        compact();
        if (position < 1 || position > Count())
            throw std::out_of_range("KeyedList::Item: position out of range");
        return *slots_[static_cast<std::size_t>(position - 1)].value;
    }
    QString KeyAt(int position) const {
        const_cast<KeyedList*>(this)->compact();
        if (position < 1 || position > Count())
            throw std::out_of_range("KeyedList::KeyAt: position out of range");
        return slots_[static_cast<std::size_t>(position - 1)].key;
    }

    // Item stored under the key, or nullptr.
    const T* Find(const QString& key) const {
        const std::optional<std::size_t> slot = findSlot(key);
        return slot ? &*slots_[*slot].value : nullptr;
    }
    T* Find(const QString& key) {
        return const_cast<T*>(static_cast<const KeyedList*>(this)->Find(key));
    }

    // Item under the key, or the fallback.
    T ValueOr(const QString& key, T fallback) const {
        const T* found = Find(key);
        return found ? *found : fallback;
    }

    // Removes the item stored under the key; false when there is none.
    bool Remove(const QString& key) {
        if (key.isEmpty())
            return false;
        if (!indexed_) {
            const std::optional<std::size_t> slot = findSlot(key);
            if (!slot)
                return false;
            slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(*slot));
            --alive_;
            return true;
        }
        auto it = index_.find(IndexKey{key});
        if (it == index_.end())
            return false;
        slots_[*it].value.reset();
        index_.erase(it);
        --alive_;
        ++holes_;
        if (holes_ > 32 && holes_ > alive_)
            compact();
        return true;
    }

    // Removes the item at position 1..Count(); out of range throws.
    void RemoveAt(int position) {
        compact();
        if (position < 1 || position > Count())
            throw std::out_of_range("KeyedList::RemoveAt: position out of range");
        const auto i = static_cast<std::size_t>(position - 1);
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
        --alive_;
        reindex();
    }

    void Clear() {
        slots_.clear();
        index_.clear();
        indexed_ = false;
        alive_ = 0;
        holes_ = 0;
    }

    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

private:
    static constexpr std::size_t kLinearSlots = 8;

    std::optional<std::size_t> findSlot(const QString& key) const {
        if (key.isEmpty())
            return std::nullopt;
        if (indexed_) {
            auto it = index_.constFind(IndexKey{key});
            return it == index_.constEnd() ? std::nullopt : std::optional<std::size_t>(*it);
        }
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value && !slots_[i].key.isEmpty() &&
                slots_[i].key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        return std::nullopt;
    }
    void compact() {
        if (holes_ == 0)
            return;
        std::vector<Slot> kept;
        kept.reserve(alive_);
        for (auto& s : slots_)
            if (s.value)
                kept.push_back(std::move(s));
        slots_ = std::move(kept);
        holes_ = 0;
        reindex();
    }
    // Short lists go without an index; longer ones index every keyed slot.
    void reindex() {
        indexed_ = slots_.size() > kLinearSlots;
        if (!indexed_) {
            index_.clear();
            return;
        }
        index_.clear();
        index_.reserve(static_cast<qsizetype>(std::max(slots_.size(), slots_.capacity())));
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value && !slots_[i].key.isEmpty())
                index_.insert(IndexKey{slots_[i].key}, i);
    }

    std::vector<Slot> slots_;
    QHash<IndexKey, std::size_t> index_;
    bool indexed_ = false;
    std::size_t alive_ = 0;
    std::size_t holes_ = 0;
};

} // namespace kavro
