#pragma once

#include <string>

#include "foundation/Records.h"
#include "support/HeadlessAppTest.h"

/// The shared headless fixture on its "Blank" screen, with an empty "Other" screen to go to.
class ReviewTest : public HeadlessAppTest {
  protected:
    void SetUp() override;

    /// Writes `p` as the stored profile and loads it as the shared one.
    void useProfile(const UserPortrait& p) const;
    /// The profile as stored on disk now.
    UserPortrait storedProfile() const;
    /// The stored profile file's text ("<missing>" if none).
    std::string profileText() const;
    /// Log lines containing `text`.
    static int logCount(const std::string& text);
    /// Unix seconds of the headless wall clock now.
    std::int64_t wallNow() const;
};
