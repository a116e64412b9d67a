#include "input/export_member_choice.h"

#include <algorithm>

namespace pd {

void ExportMemberChoice::consider(std::uint64_t index, std::string_view name) {
    if (!name.ends_with(kMemberName)) return;
    const std::string_view folder = name.substr(0, name.size() - kMemberName.size());
    // Only a whole last path component counts: "old-conversations.json" is another file.
    if (!folder.empty() && folder.back() != '/') return;
    const auto depth = static_cast<std::size_t>(std::count(folder.begin(), folder.end(), '/'));
    if (chosen_ && depth >= chosenDepth_) return;
    chosen_ = index;
    chosenDepth_ = depth;
}

}  // namespace pd
