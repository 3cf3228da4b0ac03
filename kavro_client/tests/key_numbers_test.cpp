// The stored form of the key numbers of a file: every set of numbers comes
// back as it went in, dense sets take a bit a number, and bytes that are not
// in the stored form are not trusted.

#include "store/KeyNumbers.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <climits>

namespace kavro::client {
namespace {

QList<int> Range(int first, int last) {
    QList<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.append(n);
    return numbers;
}

TEST(KeyNumbersTest, NumbersComeBackAsTheyWentIn) {
    const struct {
        const char* label;
        QList<int> numbers;
        qsizetype maxBytes;
    } cases[] = {
        {"none", {}, 0},
        {"one", {7}, 6},
        {"an entry list numbered from 1", Range(1, 100000), 1 + 4 + 12500},
        {"a dense range with gaps and an outlier", Range(2000001, 2000900) + QList<int>{2003000},
         1 + 4 + 375},
        {"sparse, to the ends of the range", {INT_MIN, -3, 0, 12, INT_MAX}, 1 + 5 * 4},
        {"the last bit of the range", {INT_MAX - 9, INT_MAX}, 1 + 4 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray packed = PackKeyNumbers(c.numbers);
        EXPECT_LE(packed.size(), c.maxBytes);
        EXPECT_EQ(UnpackKeyNumbers(packed), c.numbers);
    }
}

QByteArray Number(qint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

TEST(KeyNumbersTest, BytesNotInTheStoredFormAreNotTrusted) {
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"another form", "X" + Number(1)},
        {"a list cut short", "L" + Number(1) + "\x02"},
        {"a list out of order", "L" + Number(5) + Number(3)},
        {"a list with a repeat", "L" + Number(5) + Number(5)},
        {"bits without their first number", QByteArray("B\x01\x00", 3)},
        {"bits beyond the largest number", "B" + Number(INT_MAX - 3) + "\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(UnpackKeyNumbers(c.bytes));
    }
}

} // namespace
} // namespace kavro::client
