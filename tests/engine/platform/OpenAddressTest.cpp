// Opening an address: every request is recorded in order, also when no platform opener is set
// (headless runs); a set opener is handed each address once, and one that fails keeps the record.
#include "engine/platform/OpenAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::string> g_handed;
bool g_opens = true;

bool RecordingOpener(const std::string& address) {
    g_handed.push_back(address);
    return g_opens;
}

class OpenAddressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearOpenedAddresses();
        g_handed.clear();
        g_opens = true;
    }
    void TearDown() override {
        SetAddressOpener(nullptr);
        ClearOpenedAddresses();
    }
};

TEST_F(OpenAddressTest, WithoutAnOpenerRequestsAreOnlyRecorded) {
    OpenAddress("https://a.example/1");
    OpenAddress("market://details?id=2");
    EXPECT_EQ(OpenedAddresses(),
              (std::vector<std::string>{"https://a.example/1", "market://details?id=2"}));
    EXPECT_TRUE(g_handed.empty());
}

TEST_F(OpenAddressTest, TheOpenerIsHandedEachAddressOnceEvenWhenItFails) {
    SetAddressOpener(&RecordingOpener);
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        g_opens = opens;
        OpenAddress(opens ? "https://a.example/opens" : "https://a.example/fails");
    }
    const std::vector<std::string> both{"https://a.example/opens", "https://a.example/fails"};
    EXPECT_EQ(g_handed, both);
    EXPECT_EQ(OpenedAddresses(), both);
}

}  // namespace
}  // namespace engine
