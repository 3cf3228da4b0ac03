#include "EntryNumberIndex.h"

#include <limits>

namespace kavro {

namespace {

// Numbers up to this many times the expected count, plus a margin, go into
// the table; others into the hash.
constexpr std::size_t kDenseFactor = 2;
constexpr std::size_t kDenseMargin = 1024;

bool IsAsciiDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

} // namespace

void EntryNumberIndex::Reserve(int count) {
    expected_ = std::max<std::size_t>(expected_, static_cast<std::size_t>(std::max(count, 0)));
}

void EntryNumberIndex::Clear() {
    dense_ = {};
    sparse_ = {};
    expected_ = 0;
    count_ = 0;
}

// The table never grows beyond a few times the entries it holds or expects.
void EntryNumberIndex::Add(const EntryItemPtr& entry) {
    const int number = entry->EntryNumber();
    ++count_;
    const std::size_t limit = kDenseFactor * std::max(expected_, count_) + kDenseMargin;
    if (number > 0 && static_cast<std::size_t>(number) <= limit) {
        if (dense_.size() < static_cast<std::size_t>(number))
            dense_.resize(static_cast<std::size_t>(number));
        dense_[static_cast<std::size_t>(number) - 1] = entry;
        return;
    }
    sparse_.insert(number, entry);
}

EntryItemPtr EntryNumberIndex::Find(int number) const {
    if (number > 0 && static_cast<std::size_t>(number) <= dense_.size())
        return dense_[static_cast<std::size_t>(number) - 1];
    return sparse_.value(number);
}

EntryNumberIndex::Reading EntryNumberIndex::ReadObjectId(QStringView id) {
    const QStringView prefix = clsEntryItem::kObjectIdPrefix;
    for (const QChar ch : id)
        if (ch.unicode() >= 0x80)
            return {Reading::Unknown, 0};
    if (id.size() <= prefix.size() || !id.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    qsizetype i = prefix.size();
    const bool negative = id[i] == u'-';
    if (negative)
        ++i;
    // The plain decimal form: digits without a leading zero.
    if (i == id.size() || id[i] == u'0')
        return {};
    qint64 value = 0;
    for (; i < id.size(); ++i) {
        if (!IsAsciiDigit(id[i].unicode()))
            return {};
        value = value * 10 + (id[i].unicode() - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return {};
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return {};
    return {Reading::Number, static_cast<int>(value)};
}

} // namespace kavro
