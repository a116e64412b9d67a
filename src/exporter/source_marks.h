#pragma once

#include <string_view>

namespace pd {

// The brackets and the separator of a source's mark in a message
// (【13†source】) and of a browsing result's line (【0†Title†domain】).
inline constexpr std::string_view kMarkOpen = "\xE3\x80\x90";    // 【
inline constexpr std::string_view kMarkClose = "\xE3\x80\x91";   // 】
inline constexpr std::string_view kMarkDagger = "\xE2\x80\xA0";  // †

}  // namespace pd
