#pragma once

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// Where an export's conversations lie among the files of a zip file or an
// unpacked folder. Older exports hold one conversations.json; since 2026 a
// large one splits them over conversations-000.json, conversations-001.json,
// ..., each a root array of its own, and export_manifest.json lists those
// files in order. Names are relative paths with '/' between their parts,
// compared byte for byte.
namespace export_layout {

inline constexpr std::string_view kSingleName = "conversations.json";
inline constexpr std::string_view kManifestName = "export_manifest.json";
// A manifest lists a few dozen names; a larger file is no manifest of an
// export, and is read as if there were none rather than taking its memory.
inline constexpr std::size_t kMaxManifestBytes = std::size_t{16} << 20;

// A name (UTF-8 bytes) as messages and paths write it.
QString NameText(std::string_view name);

// The number of a name whose last part is conversations-<digits>.json;
// none for any other name.
std::optional<unsigned> NumberOf(std::string_view name);

// The folder of the export, as the prefix of its files' names ("" at the
// top, else ending in '/'): the least deeply nested folder that holds
// conversations.json or a numbered file, the first seen at equal depth, so
// copies deeper down and junk beside them are passed over. None when no
// name is a conversation file.
std::optional<std::string> FindExportFolder(std::span<const std::string> names);

// The manifest's list of conversation files, or none when its text is no
// JSON, has another shape, or lists no file: the numbering is used then.
std::optional<std::vector<std::string>> ManifestFiles(std::string_view manifestText);

// Why the conversation files cannot be told: a file the export needs is
// missing, or the manifest points outside the export's folder. The text
// says which and names the file; the reader says where.
struct LayoutProblem {
    QString text;
};

// The conversation files of the export in `folder` (names relative to the
// archive or folder read, in list order) and whether they are the numbered
// ones. A manifest that lists files decides; without one, conversations.json
// wins over numbered files beside it (the file older exports hold alone, and
// no download holds both); else the numbered files by number, which must run
// from 0 without a gap. Throws LayoutProblem.
struct ConversationFiles {
    std::vector<std::string> names;
    bool split = false;
};
ConversationFiles ChooseConversationFiles(std::span<const std::string> names, const std::string& folder,
                                          const std::optional<std::vector<std::string>>& manifestFiles);

}  // namespace export_layout

}  // namespace pd
