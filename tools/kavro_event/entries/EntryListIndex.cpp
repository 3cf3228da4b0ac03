#include "entries/EntryListIndex.h"

#include "AnsiCodePage.h"
#include "NumberText.h"
#include "TextHelpers.h"
#include "clsEntryData.h"
#include "clsEntryItem.h"
#include "text/TextDecoding.h"

#include <QStringView>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

namespace kavro::tool {

namespace {

// The entry number an id names, as the desk keys its entries: the prefix in
// any letter case and the number in shortest decimal form.
std::optional<int> EntryNumberOfId(const QString& id) {
    const QString& prefix = clsEntryItem::kObjectIdPrefix;
    if (!id.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits = id.mid(prefix.size());
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || number == 0 || QString::number(number) != digits)
        return std::nullopt;
    return number;
}

// The column the desk reads the entry number from: a probe line whose
// column i holds i + 1 is loaded under the heading, and the number the desk
// reads from it tells the column (the last entry number column wins, as in
// the loader). Nothing when the heading gives no entry number column or the
// list would load nothing at all.
std::optional<int> EntryNumberColumn(const QString& heading) {
    const int columns = std::min<int>(
        static_cast<int>(heading.count(u'\t') > 0 ? heading.count(u'\t') : heading.count(u',')) + 1,
        clsEntryData::kMaxColumns);
    QStringList probe;
    for (int column = 0; column < columns; ++column)
        probe.append(QString::number(column + 1));
    clsEntryData loader;
    loader.SetShowDataErrorWindow(false);
    loader.ReloadEntryList({heading, probe.join(u'\t')});
    if (loader.EntryTable().Count() != 1)
        return std::nullopt;
    const int number = (*loader.EntryTable().begin())->EntryNumber();
    if (number < 1 || number > columns)
        return std::nullopt;
    return number - 1;
}

// The text of one column of a line, split as the desk splits it: at tabs, or
// at commas when the line holds no tab.
QChar Separator(QStringView line) {
    return line.contains(u'\t') ? u'\t' : u',';
}

char Separator(QByteArrayView line) {
    return std::memchr(line.data(), '\t', static_cast<size_t>(line.size())) ? '\t' : ',';
}

qsizetype IndexOf(QStringView line, QChar c, qsizetype from) {
    return line.indexOf(c, from);
}

qsizetype IndexOf(QByteArrayView line, char c, qsizetype from) {
    const void* found = std::memchr(line.data() + from, c, static_cast<size_t>(line.size() - from));
    return found ? static_cast<const char*>(found) - line.data() : -1;
}

template <typename View> View ColumnOf(View line, int column) {
    const auto separator = Separator(line);
    qsizetype begin = 0;
    for (int i = 0; i < column; ++i) {
        const qsizetype next = IndexOf(line, separator, begin);
        if (next < 0)
            return View();
        begin = next + 1;
    }
    qsizetype end = IndexOf(line, separator, begin);
    if (end < 0)
        end = line.size();
    return line.sliced(begin, end - begin);
}

QString ToText(QStringView text) {
    return text.toString();
}

QString ToText(QByteArrayView utf8) {
    return QString::fromUtf8(utf8);
}

int DigitValue(QChar c) {
    return c.unicode() - u'0';
}

int DigitValue(char c) {
    return c - '0';
}

// The number the desk reads from a field (ReadInt32 of the field without its
// outer blanks), with a short way for the common field of plain digits.
template <typename View> int FieldNumber(View field) {
    constexpr qsizetype kPlainDigits = 9; // below 2^31 whatever they are
    if (!field.isEmpty() && field.size() <= kPlainDigits &&
        std::all_of(field.begin(), field.end(), [](auto c) { return c >= u'0' && c <= u'9'; })) {
        int value = 0;
        for (const auto c : field)
            value = value * 10 + DigitValue(c);
        return value;
    }
    return ReadInt32(TrimSpaces(ToText(field)));
}

// Calls visit with each line of UTF-8 bytes, without its line end, as
// ForEachLine does for decoded text.
template <typename Visit> void ForEachUtf8Line(QByteArrayView bytes, Visit visit) {
    const char* const data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype begin = 0;
    while (begin < size) {
        const void* found = std::memchr(data + begin, '\n', static_cast<size_t>(size - begin));
        const qsizetype end = found ? static_cast<const char*>(found) - data : size;
        qsizetype length = end - begin;
        if (length > 0 && data[end - 1] == '\r')
            --length;
        visit(QByteArrayView(data + begin, length));
        begin = end + 1;
    }
}

// The heading and the lines with a wanted entry number: the heading is the
// first line that is not exactly empty; only the lines with a wanted number
// follow it into the loader.
template <typename View> class LinePicker {
public:
    explicit LinePicker(const QSet<int>& wanted) : wanted_(wanted) {}

    void Visit(View line) {
        if (picked_.isEmpty()) {
            if (!line.isEmpty()) {
                picked_.append(ToText(line));
                column_ = EntryNumberColumn(picked_.first());
            }
        } else if (column_ && wanted_.contains(FieldNumber(ColumnOf(line, *column_)))) {
            picked_.append(ToText(line));
        }
    }
    const QStringList& Picked() const { return picked_; }

private:
    const QSet<int>& wanted_;
    QStringList picked_;
    std::optional<int> column_;
};

// The file without a UTF-8 byte-order mark, which the desk skips; the file
// itself when it has none. Nothing for a file with another mark.
std::optional<QByteArrayView> UnmarkedUtf8(const QByteArray& file) {
    const std::optional<ByteOrderMark> mark = DetectByteOrderMark(file);
    if (!mark)
        return QByteArrayView(file);
    if (mark->encoding != QStringConverter::Utf8)
        return std::nullopt;
    return QByteArrayView(file).sliced(mark->length);
}

QStringList PickedLines(const QByteArray& file, const QSet<int>& wanted) {
    // A file the desk reads as UTF-8 is picked from its bytes, and only the
    // picked lines are decoded: tab, comma, line end and digits are single
    // bytes in UTF-8 that no other character contains.
    const std::optional<QByteArrayView> bytes = UnmarkedUtf8(file);
    if (bytes && SurelyReadAsUtf8(*bytes)) {
        LinePicker<QByteArrayView> picker(wanted);
        ForEachUtf8Line(*bytes, [&](QByteArrayView line) { picker.Visit(line); });
        return picker.Picked();
    }
    QString text;
    QString ignored;
    if (!client::DecodeFileText(file, &text, &ignored))
        return {};
    LinePicker<QStringView> picker(wanted);
    client::ForEachLine(text, [&](QStringView line) { picker.Visit(line); });
    return picker.Picked();
}

} // namespace

QSet<QString> EntriesInList(const std::optional<QByteArray>& file, const QStringList& ids) {
    QSet<int> wanted;
    for (const QString& id : ids) {
        if (const std::optional<int> number = EntryNumberOfId(id))
            wanted.insert(*number);
    }
    if (wanted.isEmpty() || !file)
        return {};
    const QStringList picked = PickedLines(*file, wanted);
    if (picked.size() < 2)
        return {};
    clsEntryData loader;
    loader.SetShowDataErrorWindow(false);
    loader.ReloadEntryList(picked);
    QSet<QString> found;
    for (const QString& id : ids) {
        if (loader.EntryItem(id))
            found.insert(id);
    }
    return found;
}

namespace {

bool IsDeskEntryList(const QString& className, const QString& fileName) {
    return className == clsEntryData::kDataClassName &&
           fileName.compare(clsEntryData::kEntryFileName, Qt::CaseInsensitive) == 0;
}

// The desk's loader over the file: the numbers of its entries, or why it
// loads none. Nothing when the list does not fit in the memory left.
std::optional<AttachCheck> LoadAsTheDesk(const QByteArray& file) {
    try {
        AttachCheck check;
        client::FileKeys keys{ConfiguredAnsiEncoding(), {}};
        QStringList lines;
        QString reason;
        if (!client::DecodeFileLines(file, &lines, &reason)) {
            check.refusal = QStringLiteral("the entry list cannot be read: %1").arg(reason);
            check.keys = keys; // the desk loads nothing from it
            return check;
        }
        clsEntryData loader;
        loader.SetShowDataErrorWindow(false);
        loader.ReloadEntryList(lines);
        lines.clear();
        keys.numbers.reserve(loader.EntryTable().Count());
        for (const EntryItemPtr& entry : loader.EntryTable())
            keys.numbers.append(entry->EntryNumber());
        std::sort(keys.numbers.begin(), keys.numbers.end());
        check.entryErrors = static_cast<int>(loader.DataErrorList().size());
        if (keys.numbers.isEmpty())
            check.refusal = loader.DataErrorList().isEmpty()
                                ? QStringLiteral("the entry list holds no entry")
                                : QStringLiteral("the entry list holds no entry: %1")
                                      .arg(loader.DataErrorList().first());
        check.keys = keys;
        return check;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<client::FileKeys> EntryListKeys(const QByteArray& file) {
    const std::optional<AttachCheck> check = LoadAsTheDesk(file);
    return check ? check->keys : std::nullopt;
}

AttachCheck CheckFileToAttach(const QString& className, const QString& fileName,
                              const QByteArray& content) {
    if (!IsDeskEntryList(className, fileName))
        return {};
    return LoadAsTheDesk(content).value_or(AttachCheck());
}

bool KeysHoldHere(const client::FileKeys& keys) {
    return keys.basis == ConfiguredAnsiEncoding();
}

QSet<QString> EntriesInKeys(const client::FileKeys& keys, const QStringList& ids) {
    QSet<QString> found;
    for (const QString& id : ids) {
        const std::optional<int> number = EntryNumberOfId(id);
        if (number && std::binary_search(keys.numbers.begin(), keys.numbers.end(), *number))
            found.insert(id);
    }
    return found;
}

} // namespace kavro::tool
