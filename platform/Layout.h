#pragma once
// Stored layouts: one text per form, read when the form is created.
//
//   # comment
//   [frmAbout: TfrmAbout]        the form itself comes first
//   Caption = "About Nestwatch"  numbers, "texts" ("" for a quote), names, [set, of, names]
//   [OKButton: TButton]          then its components, in the order they are created
//   Left = 215
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace platform {

struct LayoutValue {
    enum class Kind { Number, Text, Name, Set };
    Kind kind = Kind::Number;
    long number = 0;
    std::string text;               // Text and Name
    std::vector<std::string> items; // Set
    int line = 0;

    long AsNumber() const;
    const std::string& AsText() const;
    const std::string& AsName() const;
    bool AsBool() const;
    const std::vector<std::string>& AsSet() const;
};

struct LayoutProperty {
    std::string name;
    LayoutValue value;
};

struct LayoutSection {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<LayoutProperty> properties;
};

// The form's section first, then one per component. Throws ELayoutError naming the line.
std::vector<LayoutSection> ParseLayout(const std::string& text, const std::string& sourceName);

// Fails a property that its component does not know.
[[noreturn]] void UnknownProperty(const LayoutProperty& p);

// The value of a setting that names one of a few choices, such as Position = poDesigned;
// any other name fails the layout.
template <class E>
E ReadChoice(const LayoutProperty& p, std::initializer_list<std::pair<const char*, E>> choices)
{
    const std::string& name = p.value.AsName();
    for (const auto& [text, value] : choices)
        if (name == text)
            return value;
    UnknownProperty(p);
}

} // namespace platform
