#pragma once

#include <QHash>
#include <QString>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kavro {

// Ordered list with positions from 1 whose items may carry a unique text key.
// Keys compare without regard to letter case. Appending and removing by key
// are O(1) on average: removed items leave a hole that is squeezed out lazily,
// so lists that items keep entering and leaving (the entry use tables) stay
// linear over many moves.
template <typename T> class KeyedList {
    struct Slot {
        std::optional<T> value;
        QString key; // as given; empty when the item has none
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

    static QString FoldKey(const QString& key) { return key.toCaseFolded(); }

    int Count() const { return static_cast<int>(alive_); }
    bool IsEmpty() const { return alive_ == 0; }

    bool ContainsKey(const QString& key) const {
        return !key.isEmpty() && index_.contains(FoldKey(key));
    }

    // Appends the item, under the key when one is given. A key already
    // present leaves the list unchanged and gives false.
    bool Add(T item, const QString& key = QString()) {
        if (!key.isEmpty()) {
            const QString folded = FoldKey(key);
            if (index_.contains(folded))
                return false;
            index_.insert(folded, slots_.size());
        }
        slots_.push_back(Slot{std::move(item), key});
        ++alive_;
        return true;
    }

    // Inserts the item before position `before` (1..Count()+1); O(n).
    bool Insert(int before, T item, const QString& key = QString()) {
        if (before < 1 || before > Count() + 1)
            throw std::out_of_range("KeyedList::Insert: position out of range");
        if (!key.isEmpty() && index_.contains(FoldKey(key)))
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
        if (key.isEmpty())
            return nullptr;
        auto it = index_.constFind(FoldKey(key));
        return it == index_.constEnd() ? nullptr : &*slots_[*it].value;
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
        auto it = index_.find(FoldKey(key));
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
        if (!slots_[i].key.isEmpty())
            index_.remove(FoldKey(slots_[i].key));
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
        --alive_;
        reindex();
    }

    void Clear() {
        slots_.clear();
        index_.clear();
        alive_ = 0;
        holes_ = 0;
    }

    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

private:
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
    void reindex() {
        index_.clear();
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value && !slots_[i].key.isEmpty())
                index_.insert(FoldKey(slots_[i].key), i);
    }

    std::vector<Slot> slots_;
    QHash<QString, std::size_t> index_;
    std::size_t alive_ = 0;
    std::size_t holes_ = 0;
};

} // namespace kavro
