#include "exporter/iso_time.h"

#include "records/unix_time.h"

#include <optional>

namespace pd {

namespace {

void PutDigits(std::string& out, int v, int width) {
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(width));
    for (int i = width - 1; i >= 0; --i, v /= 10)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
}

}  // namespace

std::string IsoTime(double unixSeconds) {
    // Written directly: every message's heading has one, and the list's
    // QString form cost more than the rest of the heading.
    const std::optional<CalendarTime> time = CalendarTimeOf(unixSeconds);
    if (!time) return {};
    std::string out;
    out.reserve(20);
    PutDigits(out, time->year, 4);
    out += '-';
    PutDigits(out, time->month, 2);
    out += '-';
    PutDigits(out, time->day, 2);
    out += 'T';
    PutDigits(out, time->hour, 2);
    out += ':';
    PutDigits(out, time->minute, 2);
    out += ':';
    PutDigits(out, time->second, 2);
    out += 'Z';
    return out;
}

}  // namespace pd
