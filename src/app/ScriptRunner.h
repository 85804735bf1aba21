#pragma once
// Runs a parsed script on a headless session.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/HeadlessSession.h"
#include "app/Script.h"

namespace app {

/// Runs `steps` in order on `session` (whose first screen is already loaded). Screenshots go
/// to `shotDir` as NAME.png. A failed expectation or step prints "<label>:<line>: <why>" to
/// `err` and ends the run. Returns 0 when every step passed, 1 otherwise.
int runScriptSteps(HeadlessSession& session, const std::vector<ScriptStep>& steps,
                   const std::filesystem::path& shotDir, const std::string& label,
                   std::ostream& out, std::ostream& err);

}  // namespace app
