#pragma once

#include <string>

namespace pd {

// ISO 8601 in UTC ("2024-03-05T12:00:00Z"); empty when there is no time.
std::string IsoTime(double unixSeconds);

}  // namespace pd
