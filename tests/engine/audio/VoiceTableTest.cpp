// The voice table every sound backend keeps: voices are handed out lowest first, each fresh, and
// only a reserved voice can be worked on.
#include "engine/audio/VoiceTable.h"

#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct TestVoice {
    bool acquired = false;
    float volume = 1.0f;
};

TEST(VoiceTable, HandsOutFreeVoicesFreshUntilNoneIsLeft) {
    VoiceTable<TestVoice> table(2, "TestBackend");
    EXPECT_EQ(table.Acquire(), 0);
    table[0].volume = 0.25f;
    EXPECT_EQ(table.Acquire(), 1);
    EXPECT_EQ(table.Acquire(), IAudioBackend::NoVoice);
    // Released by its backend, the voice comes back with nothing of its last user's.
    table[0] = TestVoice{};
    EXPECT_EQ(table.Acquire(), 0);
    EXPECT_FLOAT_EQ(table[0].volume, 1.0f);
}

TEST(VoiceTable, OnlyAReservedVoiceCanBeWorkedOnAndARefusalIsLogged) {
    VoiceTable<TestVoice> table(3, "TestBackend");
    const int voice = table.Acquire();
    EXPECT_EQ(table.Reserved(voice, "start"), &table[0]);
    const struct {
        const char* what;
        int voice;
    } refused[] = {{"below the table", -1}, {"never reserved", 1}, {"past the table", 3}};
    for (const auto& c : refused) {
        test::WarningLog log;
        EXPECT_EQ(table.Reserved(c.voice, "seek"), nullptr) << c.what;
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_TRUE(log.Mentions("TestBackend: cannot seek voice")) << log.lines[0];
    }
}

}  // namespace
}  // namespace engine
