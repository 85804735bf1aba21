#pragma once

#include <string>
#include <vector>

#include "desktop/KeyBindings.h"
#include "desktop/ListFocus.h"
#include "support/HeadlessAppTest.h"

/// Every screen of the app registered, the key bindings installed and a returning user's
/// profile stored; nothing loaded yet.
class DesktopTest : public HeadlessAppTest {
  protected:
    void SetUp() override;
    /// Loads `screen` and runs a few frames so its start runs and its layout settles.
    void open(const std::string& screen);
    /// Presses the key called `name` (as scripts write it), then runs one frame.
    void key(const std::string& name);
    /// The keys called `names`, in turn.
    void keys(const std::vector<std::string>& names);
    /// Turns the wheel over the centre of element `name`, then runs one frame.
    void wheel(const std::string& name, float notches);
    /// Clip names (the part after the last '/') started since the last clear, in order.
    std::vector<std::string> clips() const;

    desktop::KeyBindings* bindings = nullptr;
};
