#pragma once

#include <QStringView>

namespace pd {

// True when `s` has no characters at all (nothing is trimmed).
bool IsEmptyText(QStringView s);

}  // namespace pd
