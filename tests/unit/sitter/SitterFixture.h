#pragma once
// The main window with its sitter on the test backends, brought to life as start-up does,
// and the controller's state as the user and the game see it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/testing/TestPlatform.h"
#include "sitter/EggCareMacro.h"
#include "ui/About.h"
#include "ui/MainWindow.h"

namespace sitter_test {

using platform::Application;

// One combination of the controller's items.
struct State {
    bool connectionOn;
    unsigned connectionPeriod; // 0: any
    bool sitOn;
    int flag;
    bool toggleUsable;
    std::string caption;
    std::string line;
    std::string label;
    bool operator==(const State& o) const
    {
        return connectionOn == o.connectionOn &&
               (connectionPeriod == 0 || o.connectionPeriod == 0 || connectionPeriod == o.connectionPeriod) &&
               sitOn == o.sitOn && flag == o.flag && toggleUsable == o.toggleUsable && caption == o.caption &&
               line == o.line && label == o.label;
    }
};

std::ostream& operator<<(std::ostream& out, const State& s);

enum class Row { Starting, SearchingFirst, Searching, Ready, Active, Lost, Resuming, ResumingDisconnected };
const char* RowName(Row row);
State RowState(Row row);
// The row of the state table that a state is, if any.
std::optional<Row> Classify(const State& s);

class Sitter : public ::testing::Test {
protected:
    Sitter();
    ~Sitter() override;

    platform::testing::TestPlatform platform;
    platform::testing::VirtualWindowSystem& ws = platform.ws;

    // Creates both windows as start-up does.
    void Create();
    // Creates both windows unless done and shows the main one; returns once the About box closed by
    // itself (2500 ms) and the connection timer is on.
    void Start();
    State Now() const;
    void ServerUp(bool up);
    // Runs until the given timer's next tick has run; the server is set just before it.
    void TickOf(platform::TTimer* timer, std::optional<bool> serverUpAtTick = std::nullopt);
    void Click() { frmNestwatch->cmdToggle->UserClick(); }

    // What the game received: the data of every poke, in order.
    std::vector<std::string> Pokes() const;
    size_t Requests() const;
    bool EverythingReleased() const;

private:
    bool created_ = false;
};

inline const std::string kMacroBytes(sitter::kEggCareMacro, sizeof(sitter::kEggCareMacro)); // with its NUL

} // namespace sitter_test
