#pragma once

#include <QStringView>

namespace pd {

// Equality ignoring the case of ASCII letters only.
bool SameText(QStringView a, QStringView b);

}  // namespace pd
