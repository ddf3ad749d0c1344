#pragma once
// The whole program on the test backends: the platform as the process start makes it, the
// program's entry routine, and a look at what the user sees.
#include <gtest/gtest.h>

#include <string>

#include "platform/Program.h"
#include "platform/testing/TestPlatform.h"
#include "ui/About.h"
#include "ui/MainWindow.h"

namespace nestwatch_test {

using platform::testing::TestPlatform;
using platform::testing::VirtualWindow;

// Whether a form is on the screen now.
inline bool OnScreen(const platform::TForm* form)
{
    const auto* w = form ? dynamic_cast<const VirtualWindow*>(form->Native()) : nullptr;
    return w && w->state != platform::ShowState::Hidden;
}

} // namespace nestwatch_test
