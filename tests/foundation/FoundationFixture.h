#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"

/// A headless engine over a temporary assets folder holding a small chords.db (built from
/// tests/fixtures/chords_small.sql) and small catalogue files; the screen "Blank" is loaded.
class FoundationTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Path of `name` in the persistent data folder ("/x.json" and "x.json" both work).
    std::string dataFile(const std::string& name) const;
    /// Path of `name` in the packaged assets folder.
    std::string assetFile(const std::string& name) const;
    /// Whole file content; "<missing>" when it cannot be read.
    static std::string slurp(const std::string& path);
    /// Writes `text` to `path`, replacing it.
    static void put(const std::string& path, const std::string& text);
    /// Paths of the kept copies of the damaged data file `name` ("x.json.damaged-..."), sorted.
    std::vector<std::string> damagedCopies(const std::string& name) const;
    /// Removes every kept copy of the damaged data file `name`.
    void removeDamagedCopies(const std::string& name) const;
    /// Names in the persistent data folder, sorted.
    std::vector<std::string> dataFolderNames() const;
    /// Texts of the log lines, in order.
    static std::vector<std::string> logTexts();

    std::filesystem::path assets;
    std::unique_ptr<engine::HeadlessEngine> h;
};
