#pragma once

#include <QString>

#include <exception>

namespace pd {

// The message an exception carries: a Failure's own text, "メモリが足りません"
// (not enough memory) for std::bad_alloc, what() of any other standard
// exception read as UTF-8, and the empty text for anything else. The window's
// error box and the companion's stderr say the same.
QString ExceptionMessage(const std::exception_ptr& error);

}  // namespace pd
