#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "foundation/MonoSingleton.h"

namespace Util {

/// `count` + 1, staying at the largest int: a profile's counters count up for ever without
/// wrapping to a negative number (a stored profile may already hold the largest value).
inline int SaturatingIncrement(int count) {
    return count < std::numeric_limits<int>::max() ? count + 1 : count;
}

/// The persistent path of packaged file `name`, copied from the packaged assets into `folder`
/// first when no file is there ("Database not in Persistent path", then "Database written").
/// A name that could leave the folder is refused (error, empty result); a file missing from
/// the packaged assets too logs an error and writes nothing.
std::string ResolvePackagedFile(const std::string& folder, std::string_view name);

/// Singleton that knows the persistent data folder and resolves packaged files.
class Util : public MonoSingleton<Util> {
  public:
    /// Name used in the singleton's log lines.
    static constexpr const char* typeName = "Util";

    /// Stores the persistent data folder at once, so a use during a screen build already has it.
    Util();

    /// The persistent data folder, set when the component is created.
    std::string persistentPath;

    /// Own creation step: only stores the persistent data folder.
    void awake() override;

    /// `persistentPath` + "/" + `originalPath`, copying the packaged file there first if absent.
    std::string GetRealStreamingPath(const std::string& originalPath);
};

/// Singleton that holds the persistent data folder for user files.
class datapath : public MonoSingleton<datapath> {
  public:
    /// Name used in the singleton's log lines.
    static constexpr const char* typeName = "datapath";

    /// Stores the persistent data folder at once, so a use during a screen build already has it.
    datapath();

    /// The persistent data folder, set when the component is created.
    std::string persistentPath;

    /// Own creation step: only stores the persistent data folder.
    void awake() override;
};

}  // namespace Util
