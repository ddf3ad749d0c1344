/*
 * The form's constructor ties names to its fields and handlers, then loads a layout whose sections
 * and events are looked up among those names. A test therefore stores the text under "frmProbe" in
 * the virtual window system before creating the form.
 */
#pragma once
// A small form for the platform's own tests, its layout given inline.
#include <string>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Timer.h"

class TfrmProbe;
inline TfrmProbe* frmProbe = nullptr;
inline TfrmProbe* seenInConstructor = nullptr;

// LayoutTest expects errors at fixed lines of this text, so its lines cannot move freely.
inline const char* kProbeLayout = R"(
# a form with one of each kind
[frmProbe: TfrmProbe]
Caption = "Probe ""quoted"""
ClientWidth = 200
ClientHeight = 100
BorderStyle = bsSingle
BorderIcons = [biSystemMenu, biMinimize]
Font.Name = "MS Sans Serif"
Font.Height = 11
TextHeight = 13
OnCreate = FormCreate
[lblText: TLabel]
Left = 4
Top = 4
Width = 100
Height = 26
Caption = "Label"
Font.Height = 19
Font.Style = [fsBold]
[cmdGo: TButton]
Left = 10
Top = 40
Width = 75
Height = 21
Caption = "Go"
OnClick = cmdGoClick
[tmrTick: TTimer]
Enabled = false
Interval = 500
OnTimer = cmdGoClick
)";

class TfrmProbe : public platform::TForm {
public:
    explicit TfrmProbe(platform::TComponent* owner) : TForm(owner)
    {
        // Reads the global, not this, to show whether the reference was already set while the form
        // was being built.
        seenInConstructor = frmProbe;
        Bind("lblText", lblText);
        Bind("cmdGo", cmdGo);
        Bind("tmrTick", tmrTick);
        BindHandler("FormCreate", &TfrmProbe::FormCreate);
        BindHandler("cmdGoClick", &TfrmProbe::cmdGoClick);
        BindHandler("FormShow", &TfrmProbe::FormShow); // for layouts that name it
        // Comes last, since names not yet bound would be reported as unknown.
        LoadLayout("frmProbe", "TfrmProbe");
    }
    platform::TLabel* lblText;
    platform::TButton* cmdGo;
    platform::TTimer* tmrTick;
    int created = 0, clicks = 0, shows = 0;
    bool hideOnShow = false;

    void FormCreate(platform::TObject*) { ++created; }
    void FormShow(platform::TObject*)
    {
        ++shows;
        if (hideOnShow)
            Hide();
    }
    // The layout gives this handler to both the button and the timer, so clicks counts ticks too.
    void cmdGoClick(platform::TObject*) { ++clicks; }
};
