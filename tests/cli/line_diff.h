#pragma once

#include <QByteArray>

#include <string>

namespace pd::test {

// A readable line diff of two texts: lines only in `expected` marked "-",
// only in `actual` "+", a few common lines around each change for context.
// Empty when the texts are equal.
std::string LineDiff(const QByteArray& expected, const QByteArray& actual);

}  // namespace pd::test
