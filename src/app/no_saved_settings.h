#pragma once

namespace pd {

// Qt's own file dialog keeps its history (the last folder, the folders
// visited, its column widths) in the user's settings and writes them when it
// closes. The viewer keeps no history and writes no file, so the user scope
// of Qt's settings is pointed where nothing can be read or written.
void KeepNoSavedSettings();

}  // namespace pd
