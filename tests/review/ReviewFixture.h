#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/Records.h"
#include "platform/headless/Headless.h"

/// A headless engine on a blank screen, with the profile and singletons reset around each test.
class ReviewTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes `p` as the stored profile and loads it as the shared one.
    void useProfile(const UserPortrait& p) const;
    /// The profile as stored on disk now.
    UserPortrait storedProfile() const;
    /// The stored profile file's text.
    std::string profileText() const;
    /// Log lines containing `text`.
    static int logCount(const std::string& text);
    /// Unix seconds of the headless wall clock now.
    std::int64_t wallNow() const;

    std::unique_ptr<engine::HeadlessEngine> h;
};
