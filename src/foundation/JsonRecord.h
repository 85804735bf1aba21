#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Records.h"

namespace Util {

/// The record as one compact JSON object (UTF-8, no BOM), keys in the record's field order.
/// Defined for every record of Records.h.
template <class R>
std::string ToJson(const R& record);

/// What `FromJson` found in a text.
struct JsonReadReport {
    bool blank = false;       ///< empty or only white space: no record, nothing logged
    bool unreadable = false;  ///< not JSON or not an object: no record, a warning logged
    int badValues = 0;        ///< values of the wrong type or range that kept their defaults
};

/// Parses one record. Absent or null keys keep their defaults, unknown keys are ignored.
/// Empty (or blank) text yields no record. Text that is not a JSON object yields no record and
/// logs a warning naming `source` (a file path or label). A value of the wrong type or out of
/// range costs only its field, which keeps its default (a bad list entry is left out), with
/// one warning per text; `report` (optional) says which of these happened.
template <class R>
std::optional<R> FromJson(std::string_view text, std::string_view source, JsonReadReport* report);

/// `FromJson` without a report.
template <class R>
std::optional<R> FromJson(std::string_view text, std::string_view source);

}  // namespace Util
