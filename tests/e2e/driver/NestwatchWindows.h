#pragma once
// The two windows of nestwatch.exe, their controls found by kind as a screen reader tells
// them apart: the status bar by its class, the picture button, picture and bevel by drawing
// themselves (owner-drawn), the labels by their texts.
#include <windows.h>

#include <string>
#include <vector>

#include "StatusBar.h"

namespace e2e {

struct MainWindowControls {
    HWND form = nullptr;
    HWND bevel = nullptr;       // the owner-drawn static control
    HWND statusLabel = nullptr; // the static control that draws its text
    HWND statusBar = nullptr;
    HWND aboutButton = nullptr; // the owner-drawn button (a picture button)
    HWND toggle = nullptr;      // the push button
};

// Throws DriverError naming what it could not find.
MainWindowControls locateMainWindow(HWND form);

struct AboutBoxControls {
    HWND form = nullptr;
    HWND picture = nullptr;     // the owner-drawn static control
    HWND okButton = nullptr;
    std::vector<HWND> labels;   // the static controls that draw their text
};

AboutBoxControls locateAboutBox(HWND form);

// Everything the main window shows that the sitter changes.
struct MainState {
    bool visible = false;
    bool enabled = false;
    std::string label;      // status label
    std::string statusLine; // status bar's simple text
    std::string toggle;     // Start/Stop caption
    bool toggleEnabled = false;
    bool operator==(const MainState&) const = default;
};

MainState readMainState(const MainWindowControls& controls, StatusBarReader& statusBar);
std::string toString(const MainState& state);

} // namespace e2e
