#pragma once

#include <QString>

#include <exception>

namespace pd {

// The caption of every error box.
inline constexpr char16_t kApplicationTitle[] = u"Tessaline";

// The message an exception carries: a Failure's own text, "メモリが足りません"
// (not enough memory) for std::bad_alloc, what() of any other standard
// exception read as UTF-8, and the empty text for anything else.
QString ExceptionMessage(const std::exception_ptr& error);

// The text of the error box: the message, with "." added when its last
// UTF-16 code unit sorts above ".".
QString ErrorBoxText(const QString& message);

}  // namespace pd
