#pragma once
// The two windows of nestwatch.exe, their controls found by kind as a screen reader tells
// them apart: the status bar by its class, the buttons by whether they have text, the labels
// by their texts.
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

struct MainWindowControls {
    HWND form = nullptr;
    HWND bevel = nullptr;       // the one child that is neither label, status bar nor button
    HWND statusLabel = nullptr; // the static control with text
    HWND statusBar = nullptr;
    HWND aboutButton = nullptr; // the button without text (a picture button)
    HWND toggle = nullptr;      // the button with text
};

// Throws DriverError naming what it could not find.
MainWindowControls locateMainWindow(HWND form);

struct AboutBoxControls {
    HWND form = nullptr;
    HWND picture = nullptr;     // the static control without text
    HWND okButton = nullptr;
    std::vector<HWND> labels;   // the static controls with text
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

MainState readMainState(const MainWindowControls& controls);
std::string toString(const MainState& state);

} // namespace e2e
