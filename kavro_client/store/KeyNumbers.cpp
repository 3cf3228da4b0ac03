/*
 * Packs a strictly ascending list of ints into bytes and reads it back. The first byte names one
 * of two forms, a bitmap that starts at the lowest number or a plain list of 32-bit numbers, and
 * packing takes the one with the smaller payload. Both are little-endian, so the bytes do not
 * depend on the machine. Unpacking checks the bytes and gives nothing when they do not fit the
 * form.
 */
#include "store/KeyNumbers.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <functional>

namespace kavro::client {

namespace {

constexpr char kBitsForm = 'B';
constexpr char kListForm = 'L';
constexpr qsizetype kNumberSize = sizeof(qint32);

void AppendNumber(QByteArray* bytes, int number) {
    char little[kNumberSize];
    qToLittleEndian<qint32>(number, little);
    bytes->append(little, kNumberSize);
}

QByteArray BitsForm(const QList<int>& ascending) {
    const qint64 first = ascending.first();
    // Computed in 64 bits, since the distance between a very low and a very high int overflows 32.
    const qint64 span = qint64(ascending.last()) - first + 1;
    QByteArray bytes(1 + kNumberSize + (span + 7) / 8, '\0');
    bytes[0] = kBitsForm;
    qToLittleEndian<qint32>(static_cast<qint32>(first), bytes.data() + 1);
    char* bits = bytes.data() + 1 + kNumberSize;
    for (const int number : ascending) {
        const qint64 i = number - first;
        // For 3, 5, 12 the first is 3 and the span 10, so two bytes follow; bits 0, 2 and 9 are
        // set, giving 5 and 2.
        bits[i / 8] = static_cast<char>(bits[i / 8] | (1 << (i % 8)));
    }
    return bytes;
}

QByteArray ListForm(const QList<int>& ascending) {
    QByteArray bytes;
    bytes.reserve(1 + ascending.size() * kNumberSize);
    bytes.append(kListForm);
    for (const int number : ascending)
        AppendNumber(&bytes, number);
    return bytes;
}

std::optional<QList<int>> FromBits(QByteArrayView body) {
    if (body.size() < kNumberSize)
        return std::nullopt;
    const qint64 first = qFromLittleEndian<qint32>(body.data());
    const QByteArrayView bits = body.sliced(kNumberSize);
    QList<int> numbers;
    for (qsizetype byte = 0; byte < bits.size(); ++byte) {
        const auto value = static_cast<unsigned char>(bits[byte]);
        for (int bit = 0; bit < 8; ++bit) {
            if (!(value & (1u << bit)))
                continue;
            const qint64 number = first + byte * 8 + bit;
            // The last byte can hold bits beyond the largest int; such a number is refused, not
            // wrapped.
            if (number > INT_MAX)
                return std::nullopt;
            numbers.append(static_cast<int>(number));
        }
    }
    return numbers;
}

std::optional<QList<int>> FromList(QByteArrayView body) {
    if (body.size() % kNumberSize != 0)
        return std::nullopt;
    QList<int> numbers(body.size() / kNumberSize);
    const char* in = body.data();
    for (int& number : numbers) {
        number = qFromLittleEndian<qint32>(in);
        in += kNumberSize;
    }
    // Finds a neighbour that is equal or smaller, so duplicates are refused as well as a wrong
    // order.
    if (std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<int>()) !=
        numbers.end())
        return std::nullopt;
    return numbers;
}

} // namespace

// The caller must pass the numbers in strictly ascending order: BitsForm takes its range from the
// first and last. An empty list becomes empty bytes, without a form byte.
QByteArray PackKeyNumbers(const QList<int>& ascending) {
    if (ascending.isEmpty())
        return QByteArray();
    const qint64 span = qint64(ascending.last()) - ascending.first() + 1;
    // The numbers 1 and 1000 would need 125 bytes of bits but only 8 as a list, so the list wins;
    // on a tie the bitmap is taken.
    return (span + 7) / 8 <= ascending.size() * kNumberSize ? BitsForm(ascending)
                                                            : ListForm(ascending);
}

std::optional<QList<int>> UnpackKeyNumbers(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QList<int>();
    const QByteArrayView body = QByteArrayView(bytes).sliced(1);
    switch (bytes[0]) {
    case kBitsForm:
        return FromBits(body);
    case kListForm:
        return FromList(body);
    default:
        return std::nullopt;
    }
}

} // namespace kavro::client
