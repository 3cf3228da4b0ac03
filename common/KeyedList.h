#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kavro {

// Ordered list with positions from 1 whose items may carry a unique text key.
// Keys compare without regard to letter case. Appending and removing by key
// are O(1) on average: removed items leave a hole that is squeezed out lazily,
// so lists that items keep entering and leaving (the entry use tables) stay
// linear over many moves. Short lists (up to kLinearSlots slots) are searched
// one by one and keep no index, so the many small lists of a program cost
// little more than their items. Longer lists keep an open-addressing index of
// slot numbers and key hashes (8 bytes a bucket, at most half of them used);
// keys are hashed by their case-folded characters without folded copies, and
// lookups take a view of the key, so looking a key up allocates nothing.
template <typename T> class KeyedList {
    struct Slot {
        std::optional<T> value;
        QString key; // as given; empty when the item has none
    };
    // One bucket of the index: the slot number + 1 (0 = empty) and the
    // key's hash.
    struct Bucket {
        std::uint32_t slot = 0;
        std::uint32_t hash = 0;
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
    // compare equal without regard to letter case. ASCII letters are folded
    // without a table lookup.
    static std::size_t FoldedHash(QStringView text, std::size_t seed = 0) noexcept {
        std::uint64_t hash = seed ^ 0xcbf29ce484222325ull;
        const qsizetype size = text.size();
        const QChar* units = text.data();
        for (qsizetype i = 0; i < size; ++i) {
            char32_t code = units[i].unicode();
            if (code < 0x80) {
                if (code >= u'A' && code <= u'Z')
                    code += u'a' - u'A';
            } else {
                if (QChar::isHighSurrogate(code) && i + 1 < size && units[i + 1].isLowSurrogate()) {
                    code = QChar::surrogateToUcs4(units[i], units[i + 1]);
                    ++i;
                }
                code = QChar::toCaseFolded(code);
            }
            hash = (hash ^ code) * 0x100000001b3ull;
        }
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }

    int Count() const { return static_cast<int>(alive_); }

    // Makes room for `count` items, so that adding that many allocates nothing more.
    void Reserve(int count) {
        if (count <= 0)
            return;
        catchUp();
        slots_.reserve(static_cast<std::size_t>(count));
        if (static_cast<std::size_t>(count) <= kLinearSlots)
            return;
        if (indexed())
            growIndexFor(static_cast<std::size_t>(count));
        else
            reindex(static_cast<std::size_t>(count));
    }
    bool IsEmpty() const { return alive_ == 0; }

    bool ContainsKey(QStringView key) const { return findSlot(key).has_value(); }
    bool ContainsKey(const QString& key) const { return ContainsKey(QStringView(key)); }

    // Appends the item, under the key when one is given. A key already
    // present leaves the list unchanged and gives false.
    bool Add(T item, const QString& key = QString()) {
        std::uint32_t hash = 0;
        if (!key.isEmpty()) {
            hash = HashOf(key);
            if (findSlot(key, hash))
                return false;
        }
        append(std::move(item), key, hash);
        return true;
    }
    // Appends the item under a non-empty key that the caller knows is not in
    // the list, without looking it up first. In a long list the key joins
    // the index at the next lookup, together with the keys added so before
    // it: many added in a row (a load) are indexed in one go.
    void AddNewKey(T item, const QString& key) {
        if (key.isEmpty())
            throw std::invalid_argument("KeyedList::AddNewKey: empty key");
        if (!indexed()) {
            append(std::move(item), key, HashOf(key));
            return;
        }
        slots_.push_back(Slot{std::move(item), key});
        ++alive_;
        ++keyed_;
        ++pending_;
    }

    // Puts the keys added without a lookup into the index now (one pass),
    // rather than at the next lookup.
    void IndexPending() { catchUp(); }

    // Inserts the item before position `before` (1..Count()+1); O(n).
    bool Insert(int before, T item, const QString& key = QString()) {
        if (before < 1 || before > Count() + 1)
            throw std::out_of_range("KeyedList::Insert: position out of range");
        if (!key.isEmpty() && findSlot(key))
            return false;
        compact();
        slots_.insert(slots_.begin() + (before - 1), Slot{std::move(item), key});
        ++alive_;
        if (!key.isEmpty())
            ++keyed_;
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
    const T* Find(QStringView key) const {
        const std::optional<std::size_t> slot = findSlot(key);
        return slot ? &*slots_[*slot].value : nullptr;
    }
    const T* Find(const QString& key) const { return Find(QStringView(key)); }
    T* Find(QStringView key) {
        return const_cast<T*>(static_cast<const KeyedList*>(this)->Find(key));
    }
    T* Find(const QString& key) { return Find(QStringView(key)); }

    // Item under the key, or the fallback.
    T ValueOr(QStringView key, T fallback) const {
        const T* found = Find(key);
        return found ? *found : fallback;
    }
    T ValueOr(const QString& key, T fallback) const {
        return ValueOr(QStringView(key), std::move(fallback));
    }

    // Removes the item stored under the key; false when there is none.
    bool Remove(QStringView key) {
        if (key.isEmpty())
            return false;
        catchUp();
        if (!indexed()) {
            const std::optional<std::size_t> slot = findSlot(key);
            if (!slot)
                return false;
            slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(*slot));
            --alive_;
            --keyed_;
            return true;
        }
        const std::uint32_t hash = HashOf(key);
        const std::optional<std::size_t> bucket = findBucket(key, hash);
        if (!bucket)
            return false;
        slots_[index_[*bucket].slot - 1].value.reset();
        eraseBucket(*bucket);
        --alive_;
        --keyed_;
        ++holes_;
        if (holes_ > 32 && holes_ > alive_)
            compact();
        return true;
    }
    bool Remove(const QString& key) { return Remove(QStringView(key)); }

    // Removes the item at position 1..Count(); out of range throws.
    void RemoveAt(int position) {
        compact();
        if (position < 1 || position > Count())
            throw std::out_of_range("KeyedList::RemoveAt: position out of range");
        const auto i = static_cast<std::size_t>(position - 1);
        if (!slots_[i].key.isEmpty())
            --keyed_;
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
        --alive_;
        reindex();
    }

    void Clear() {
        pending_ = 0;
        slots_.clear();
        slots_.shrink_to_fit();
        index_.clear();
        index_.shrink_to_fit();
        alive_ = 0;
        holes_ = 0;
        keyed_ = 0;
    }

    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

private:
    static constexpr std::size_t kLinearSlots = 8;

    // Appends under a key (with its hash) that is not in the list.
    void append(T item, const QString& key, std::uint32_t hash) {
        catchUp();
        slots_.push_back(Slot{std::move(item), key});
        ++alive_;
        if (indexed()) {
            if (!key.isEmpty()) {
                growIndexFor(keyed_ + 1);
                insertBucket(static_cast<std::uint32_t>(slots_.size() - 1), hash);
            }
        } else if (slots_.size() > kLinearSlots) {
            reindex();
        }
        if (!key.isEmpty())
            ++keyed_;
    }

    static std::uint32_t HashOf(QStringView key) {
        return static_cast<std::uint32_t>(FoldedHash(key));
    }
    // Keys equal without regard to letter case. The same text, texts equal
    // character by character and texts that differ in ASCII characters are
    // told apart here; only a difference in other characters needs the full
    // case-folding comparison.
    static bool SameKey(const QString& stored, QStringView key) {
        const qsizetype size = stored.size();
        const QChar* a = stored.constData();
        const QChar* b = key.data();
        if (size != key.size()) {
            if (IsAscii(QStringView(stored)) && IsAscii(key))
                return false;
        } else if (a == b) {
            return true;
        } else {
            qsizetype i = 0;
            for (; i < size; ++i) {
                const char16_t x = a[i].unicode();
                const char16_t y = b[i].unicode();
                if (x == y)
                    continue;
                if (x >= 0x80 || y >= 0x80)
                    break;
                if (AsciiLower(x) != AsciiLower(y))
                    return false;
            }
            if (i == size)
                return true;
        }
        return QStringView(stored).compare(key, Qt::CaseInsensitive) == 0;
    }
    static char16_t AsciiLower(char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    }
    static bool IsAscii(QStringView text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    bool indexed() const { return !index_.empty(); }
    std::size_t mask() const { return index_.size() - 1; }

    std::optional<std::size_t> findSlot(QStringView key) const {
        if (key.isEmpty())
            return std::nullopt;
        catchUp();
        if (indexed())
            return findSlot(key, HashOf(key));
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value && !slots_[i].key.isEmpty() && SameKey(slots_[i].key, key))
                return i;
        return std::nullopt;
    }
    std::optional<std::size_t> findSlot(QStringView key, std::uint32_t hash) const {
        if (!indexed())
            return findSlot(key);
        catchUp();
        const std::optional<std::size_t> bucket = findBucket(key, hash);
        if (!bucket)
            return std::nullopt;
        return index_[*bucket].slot - 1;
    }
    // The bucket holding the key, by linear probing.
    std::optional<std::size_t> findBucket(QStringView key, std::uint32_t hash) const {
        for (std::size_t b = hash & mask();; b = (b + 1) & mask()) {
            const Bucket& bucket = index_[b];
            if (bucket.slot == 0)
                return std::nullopt;
            if (bucket.hash == hash && SameKey(slots_[bucket.slot - 1].key, key))
                return b;
        }
    }
    void insertBucket(std::uint32_t slot, std::uint32_t hash) {
        std::size_t b = hash & mask();
        while (index_[b].slot != 0)
            b = (b + 1) & mask();
        index_[b] = Bucket{slot + 1, hash};
    }
    // Empties a bucket and shifts the buckets of its probe run back, so that
    // no lookup stops early at the gap.
    void eraseBucket(std::size_t b) {
        std::size_t gap = b;
        for (std::size_t next = (b + 1) & mask(); index_[next].slot != 0;
             next = (next + 1) & mask()) {
            const std::size_t home = index_[next].hash & mask();
            // Moves back when its home does not lie cyclically in (gap, next].
            const bool stays =
                gap <= next ? (home > gap && home <= next) : (home > gap || home <= next);
            if (!stays) {
                index_[gap] = index_[next];
                gap = next;
            }
        }
        index_[gap] = Bucket{};
    }
    // Keeps the index at most half full for `keys` keys.
    void growIndexFor(std::size_t keys) {
        if (index_.size() >= 2 * keys && indexed())
            return;
        std::size_t size = 16;
        while (size < 2 * keys)
            size *= 2;
        if (size <= index_.size())
            return;
        std::vector<Bucket> old = std::move(index_);
        index_.assign(size, Bucket{});
        for (const Bucket& bucket : old)
            if (bucket.slot != 0)
                insertBucket(bucket.slot - 1, bucket.hash);
    }
    void compact() {
        catchUp();
        if (holes_ == 0)
            return;
        std::vector<std::uint32_t> moved(slots_.size(), 0);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].value)
                continue;
            moved[i] = static_cast<std::uint32_t>(kept + 1);
            if (kept != i)
                slots_[kept] = std::move(slots_[i]);
            ++kept;
        }
        slots_.resize(kept);
        holes_ = 0;
        if (slots_.size() <= kLinearSlots) {
            reindex();
            return;
        }
        for (Bucket& bucket : index_)
            if (bucket.slot != 0)
                bucket.slot = moved[bucket.slot - 1];
    }
    // Short lists go without an index; longer ones (or lists made ready for
    // more than a short list holds) index every keyed slot.
    void reindex(std::size_t expected = 0) {
        pending_ = 0;
        index_.clear();
        if (slots_.size() <= kLinearSlots && expected <= kLinearSlots) {
            index_.shrink_to_fit();
            return;
        }
        growIndexFor(std::max<std::size_t>({keyed_, expected, 1}));
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value && !slots_[i].key.isEmpty())
                insertBucket(static_cast<std::uint32_t>(i), HashOf(slots_[i].key));
    }

    // Puts the keys added without a lookup (the last slots) into the index.
    void catchUp() const {
        if (pending_ == 0)
            return;
        auto* self = const_cast<KeyedList*>(this);
        self->growIndexFor(keyed_);
        for (std::size_t i = slots_.size() - pending_; i < slots_.size(); ++i)
            self->insertBucket(static_cast<std::uint32_t>(i), HashOf(slots_[i].key));
        self->pending_ = 0;
    }

    std::vector<Slot> slots_;
    std::vector<Bucket> index_; // empty while the list is short
    // Counts (a list never holds 2^32 items; the index numbers slots in 32 bits).
    std::uint32_t alive_ = 0;
    std::uint32_t holes_ = 0;
    std::uint32_t keyed_ = 0;   // alive items with a key
    std::uint32_t pending_ = 0; // the last slots, whose keys are not in the index yet
};

} // namespace kavro
