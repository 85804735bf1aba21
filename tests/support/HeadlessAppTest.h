#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/Records.h"
#include "platform/StaticState.h"
#include "platform/headless/Headless.h"

/// A fresh headless engine over the build's assets folder with an empty "Blank" screen
/// registered (nothing loaded yet); the log is quiet unless SIX_LOG is set, and all static
/// state is reset around each test. Suites add their screens in their own SetUp.
class HeadlessAppTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Succeeds when the assets folder has the clip `path` (its location in the message if not).
    ::testing::AssertionResult hasClip(const std::string& path) const;
    /// Succeeds when the assets folder has the file `path` (its location in the message if not).
    ::testing::AssertionResult hasFile(const std::string& path) const;
    /// A profile of a returning user: terms accepted, past the intro.
    static UserPortrait returningUser();
    /// Writes `p` as the stored profile.
    static void storeProfile(const UserPortrait& p);
    /// Writes `text` to `name` in the persistent data folder (creating its folders).
    void putData(const std::string& name, const std::string& text) const;
    /// Whole content of `name` in the persistent data folder ("<missing>" if absent).
    std::string readData(const std::string& name) const;
    /// Element of the loaded screens by name (fails the test and throws if missing).
    engine::Element& el(const std::string& name) const;

    std::unique_ptr<engine::HeadlessEngine> h;
};
