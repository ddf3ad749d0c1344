// The exit sequence of the whole program: every window hidden first, then each form destroys
// what it owns, newest first, while it is still a whole form with its window.
#include <string>
#include <vector>

#include "Program.h"

using namespace platform;
using namespace nestwatch_test;
using platform::testing::DestroyedWindow;

namespace {

struct OwnerSeen {
    std::string owner;
    bool wholeForm = false; // its owner still a form, not only the component underneath
    bool withWindow = false;
    bool onScreen = false;
};

// Created last on a form, so destroyed first of its parts: sees the form as its parts see it.
struct OwnerWitness : TComponent {
    OwnerWitness(TComponent* owner, std::vector<OwnerSeen>& seen) : TComponent(owner), seen_(seen) {}
    ~OwnerWitness() override
    {
        const auto* form = dynamic_cast<const TForm*>(Owner());
        seen_.push_back({Owner()->Name(), form != nullptr, form && form->Native(), OnScreen(form)});
    }
    std::vector<OwnerSeen>& seen_;
};

std::vector<std::string> Names(const std::vector<DestroyedWindow>& windows)
{
    std::vector<std::string> names;
    for (const DestroyedWindow& w : windows)
        names.push_back(w.name + (w.form ? " (form)" : "") + (w.shown ? " on the screen" : ""));
    return names;
}

TEST(Exit, HidesEveryWindowThenEachFormDestroysItsPartsNewestFirstWhileWhole)
{
    TestPlatform platform;
    std::vector<OwnerSeen> seen;
    bool mainShowing = false;
    platform.ws.At(4000, [&] {
        new OwnerWitness(frmNestwatch, seen);
        new OwnerWitness(frmAbout, seen);
        mainShowing = OnScreen(frmNestwatch);
        Application->Terminate(); // as when the session ends: the main window still shows
    });
    EXPECT_EQ(EntryRoutine(), 0);
    ASSERT_TRUE(mainShowing);

    // The forms newest first, each form's controls newest first, then the form's own window.
    std::vector<DestroyedWindow> expected;
    for (const TForm* form : {static_cast<const TForm*>(frmAbout), static_cast<const TForm*>(frmNestwatch)}) {
        const auto& controls = form->Controls();
        for (auto it = controls.rbegin(); it != controls.rend(); ++it)
            expected.push_back({(*it)->Name(), false, false});
        expected.push_back({form->Name(), true, false});
    }
    platform.Exit();
    EXPECT_EQ(Names(platform.ws.destroyed), Names(expected));
    EXPECT_EQ(platform.ws.errors, std::vector<std::string>{});
    ASSERT_EQ(seen.size(), 2u);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].owner, i == 0 ? "frmAbout" : "frmNestwatch");
        EXPECT_TRUE(seen[i].wholeForm);
        EXPECT_TRUE(seen[i].withWindow);
        EXPECT_FALSE(seen[i].onScreen);
    }
    EXPECT_EQ(platform.dde.Problems(), "");
}

// The program ends while a sit cycle's conversation waits to be ended when the stalled game
// answers again: it is ended on the way out, before the DDE instance goes, without waiting for
// the game (Wine's DdeDisconnect would wait up to the 4 s left, taking no message).
TEST(Exit, EndsAConversationThatWaitsForTheStalledGameWithoutWaitingBeforeTheInstanceGoes)
{
    TestPlatform platform;
    platform.dde.replyDelayMs = 25000; // the game's thread stalls 25 s in the request
    bool endingLate = false;
    int disconnects = -1;
    platform.dde.onTransaction = [&](const platform::testing::FakeDdeTransaction& t) {
        if (t.type != platform::dde::kXtypRequest)
            return;
        // The request gives up at 10 s, the wait for the game's thread at 20 s.
        platform.ws.After(21000, [&] {
            endingLate = frmNestwatch->DdeClientConv1->EndingLate();
            disconnects = platform.dde.calls.disconnect;
            Application->Terminate();
        });
    };
    platform.ws.At(4000, [] { frmNestwatch->cmdToggle->UserClick(); });
    EXPECT_EQ(EntryRoutine(), 0);
    ASSERT_TRUE(endingLate);
    platform.Exit();
    EXPECT_EQ(platform.dde.calls.disconnect, disconnects);
    EXPECT_EQ(platform.dde.calls.endWithoutWaiting, 1);
    EXPECT_EQ(platform.dde.calls.uninitialize, 1);
    EXPECT_EQ(platform.dde.blockedMs, 0u);
    EXPECT_EQ(platform.dde.Problems(), "");
}

} // namespace
