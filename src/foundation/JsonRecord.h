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

/// Parses one record. Absent or null keys keep their defaults, unknown keys are ignored.
/// Empty (or blank) text yields no record. Text that is not a JSON object, or a value of the
/// wrong type, yields no record and logs a warning naming `source` (a file path or label).
template <class R>
std::optional<R> FromJson(std::string_view text, std::string_view source);

}  // namespace Util
