// The test programs give libpq a password file of their own before their tests
// start, and drop the server databases of their tests when the tests end.

#include "ServerTestDatabase.h"

#include <gtest/gtest.h>

namespace kavro::client::test {
namespace {

class ServerTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        QString error;
        if (!TestServerUrl().isEmpty() && !UsePasswordFileOfThisProcess(&error))
            ADD_FAILURE() << "no password file for the test server: " << error.toStdString();
    }
    void TearDown() override { DropServerDatabases(); }
};

[[maybe_unused]] ::testing::Environment* const g_serverTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new ServerTestEnvironment);

} // namespace
} // namespace kavro::client::test
