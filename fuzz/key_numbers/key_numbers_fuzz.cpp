// The key numbers stored with a file, as the event store reads them back:
// what is taken is ascending and each number once, and stored again it
// reads back the same.

#include "FuzzSupport.h"
#include "store/KeyNumbers.h"

#include <algorithm>
#include <functional>

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    const std::optional<QList<int>> numbers = client::UnpackKeyNumbers(fuzz::Bytes(data, size));
    if (!numbers)
        return 0;
    fuzz::Require(std::adjacent_find(numbers->begin(), numbers->end(), std::greater_equal<int>()) ==
                      numbers->end(),
                  "the numbers are ascending, each once");
    fuzz::Require(client::UnpackKeyNumbers(client::PackKeyNumbers(*numbers)) == numbers,
                  "stored again, the numbers read back the same");
    return 0;
}
