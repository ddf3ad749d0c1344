/*
 * Checks how components own one another by having each one append its name to a shared log when
 * destroyed, so the log's order is the order of destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"

using platform::TComponent;

namespace {

struct Recorder : TComponent {
    Recorder(TComponent* owner, std::string n, std::vector<std::string>& log) : TComponent(owner), log_(log)
    {
        SetName(std::move(n));
    }
    // The name can still be read here, because the base class's destructor runs only after this
    // body.
    ~Recorder() override { log_.push_back(Name()); }
    std::vector<std::string>& log_;
};

} // namespace

TEST(Component, OwnerDestroysNewestFirst)
{
    std::vector<std::string> log;
    auto* root = new Recorder(nullptr, "root", log);
    auto* a = new Recorder(root, "a", log);
    new Recorder(a, "a1", log);
    new Recorder(a, "a2", log);
    new Recorder(root, "b", log);
    delete root;
    // Each destructor logs before its owned components go.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "b", "a", "a2", "a1"}));
}

TEST(Component, DestroyedChildLeavesItsOwner)
{
    std::vector<std::string> log;
    Recorder root(nullptr, "root", log);
    auto* a = new Recorder(&root, "a", log);
    new Recorder(&root, "b", log);
    // The owner sits on the stack and destroys what it still owns, so a must leave its list now or
    // be deleted twice.
    delete a;
    ASSERT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(root.Component(0)->Name(), "b");
    EXPECT_EQ(root.Tag(), 0);
}
