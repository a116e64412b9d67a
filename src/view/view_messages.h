#pragma once

namespace pd {

// The fixed messages showing a conversation fails with, worded as the
// transcript has always shown them; also what the companion says when the
// conversation it is asked for is missing.

// No file is loaded, or its root is no array.
inline constexpr char16_t kNoDocumentMessage[] = u"JSON未読込です";
// The conversation's position is outside the root array.
inline constexpr char16_t kIndexOutOfRangeMessage[] = u"会話インデックス範囲外です";
// The element at the position is no object, or its bytes no longer parse.
inline constexpr char16_t kNotAConversationMessage[] = u"会話オブジェクト取得失敗";
// The conversation has no "mapping" object (shown after the header lines).
inline constexpr char16_t kNoMappingMessage[] = u"mapping がありません";

}  // namespace pd
