#pragma once
// What nestwatch.exe shows in each state of its sitter, and the text it sends the game.
#include <string>

#include "Watch.h"

namespace e2e {

struct Shows {
    const char* label;
    const char* statusLine;
    const char* toggle;
    bool toggleEnabled;
};

// Before the first probe, and after failed probes while never connected.
inline constexpr Shows kStarting{"Nestwatch is Inactive", "Attempting to Connect...", "Start", false};
inline constexpr Shows kSearching{"Nestwatch is Inactive", "Not Connected", "Start", false};
inline constexpr Shows kReady{"Nestwatch is Inactive", "Connected to Creatures", "Start", true};
// Active and Resuming look the same.
inline constexpr Shows kActive{"Nestwatch is Active", "Connected to Creatures", "Stop", true};
inline constexpr Shows kLost{"Nestwatch Lost Connection", "Not Connected", "Stop", false};
inline constexpr Shows kResumingDisconnected{"Nestwatch is Active", "Not Connected", "Stop", false};

// The main window is visible and shows exactly this.
inline StatePredicate is(const Shows& s)
{
    return [s](const MainState& m) {
        return m.visible && m.label == s.label && m.statusLine == s.statusLine && m.toggle == s.toggle &&
               m.toggleEnabled == s.toggleEnabled;
    };
}

// On the way from one state to another: each field shows the one or the other. The fields are
// read one message at a time and the program may run a handler between two of them, so a
// reading can mix the fields from before and after the change.
inline StatePredicate between(const Shows& from, const Shows& to)
{
    return [from, to](const MainState& m) {
        auto oneOf = [](const std::string& v, const char* a, const char* b) { return v == a || v == b; };
        return m.visible && oneOf(m.label, from.label, to.label) && oneOf(m.statusLine, from.statusLine, to.statusLine) &&
               oneOf(m.toggle, from.toggle, to.toggle) &&
               (m.toggleEnabled == from.toggleEnabled || m.toggleEnabled == to.toggleEnabled);
    };
}

// The egg-care macro; each sit cycle pokes it with its terminating NUL.
inline const std::string kEggCareMacro =
    "inst,enum 2 5 2,doif tick eq 0,doif tcar eq 0,doif pose le 3,doif attr eq 195,doif rtyp ne 2,"
    "setv vely -50,tick 100,endi,endi,endi,endi,endi,doif rtyp eq 2,setv vely -250,loop,"
    "rndv var0 -1 1,untl var0 ne 0,mulv var0 80,setv velx var0,endi,next,endm";

} // namespace e2e
