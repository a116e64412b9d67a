#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pd {

// Picks the member of a zip file that holds the export, from the member names
// in the order of the zip file's central directory: "conversations.json" at
// the top, else the shallowest "conversations.json" inside a folder. Names
// are compared byte for byte; at equal depth the first one seen wins.
class ExportMemberChoice {
public:
    static constexpr std::string_view kMemberName = "conversations.json";

    void consider(std::uint64_t index, std::string_view name);
    // The chosen member's index, or none when no name matched.
    std::optional<std::uint64_t> chosen() const { return chosen_; }

private:
    std::optional<std::uint64_t> chosen_;
    std::size_t chosenDepth_ = 0;
};

}  // namespace pd
