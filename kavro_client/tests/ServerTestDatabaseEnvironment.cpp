// The test programs drop the server databases of their tests when the tests end.

#include "ServerTestDatabase.h"

#include <gtest/gtest.h>

namespace kavro::client::test {
namespace {

class DropMadeDatabases : public ::testing::Environment {
public:
    void TearDown() override { DropServerDatabases(); }
};

[[maybe_unused]] ::testing::Environment* const g_dropMadeDatabases =
    ::testing::AddGlobalTestEnvironment(new DropMadeDatabases);

} // namespace
} // namespace kavro::client::test
