#pragma once
// A conversation component on the test platform, its events written down, and the check
// every test ends with: after the exit sequence nothing of the library is left live and
// nothing was released twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamelink/DdeClientConvFix.h"
#include "gamelink/GameServer.h"
#include "platform/testing/TestPlatform.h"

class DdeTest : public ::testing::Test {
protected:
    DdeTest()
    {
        conv->SetOnOpen([this](platform::TObject*) { events.push_back("open"); });
        conv->SetOnClose([this](platform::TObject*) {
            // Whether the conversation was still there for the handler to see.
            events.push_back(conv->Connected() ? "close(open)" : "close(ended)");
        });
    }
    void TearDown() override
    {
        platform.Exit();
        EXPECT_EQ(dde.Problems(), "");
    }

    bool Link() { return conv->SetLink(gamelink::kService, gamelink::kTopic); }

    platform::testing::TestPlatform platform;
    platform::testing::FakeDdeml& dde = platform.dde;
    TDdeClientConvFix* conv = new TDdeClientConvFix(platform::Application);
    std::vector<std::string> events;
};
