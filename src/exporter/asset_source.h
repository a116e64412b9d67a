#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pd {

// The files an export brings beside its conversations (pictures, uploads):
// the other members of its zip file, or the files of its unpacked folder.
// Each file is known by its position in the listing and its path, relative
// to the archive or the folder, with "/" between the parts.
class AssetSource {
public:
    using Sink = std::function<void(std::string_view)>;

    // A zip file gives its members; a folder, or the file
    // export_manifest.json inside one, the folder's files (searched down its
    // subfolders). Anything else (a bare export file, a pipe) gives none.
    static std::unique_ptr<AssetSource> open(const QString& exportPath);

    virtual ~AssetSource() = default;

    // A file whose base name, the part after the last "/", is `id` or
    // starts with `id` followed by a character other than a letter or digit:
    // first one that is `id` with at most an extension ("file_0a1b.dat"),
    // then the first other (in listing order). When none is spelt so, one
    // whose name differs only in writing "_" where the id has "-" (or the
    // other way round).
    std::optional<std::uint64_t> findById(std::string_view id) const;
    // The least deeply nested file of that base name, the first of those.
    std::optional<std::uint64_t> findByName(std::string_view baseName) const;
    // The base name of a file, as stored (raw bytes).
    std::string baseName(std::uint64_t index) const;

    // Streams the file's bytes to `sink` in pieces; false, with `error`
    // set, when it cannot be read.
    virtual bool copy(std::uint64_t index, const Sink& sink, QString& error) const = 0;
    // Its first bytes, at most `maxBytes`; fewer when it is shorter or
    // cannot be read.
    virtual std::string head(std::uint64_t index, std::size_t maxBytes) const = 0;

protected:
    // The paths by position, in listing order; an empty one is no file (a
    // folder's entry).
    void setNames(std::vector<std::string> names);

private:
    std::vector<std::string> names_;
    // Every id-like head of a base name, by how well it names the file: the
    // whole name or all of it before the extension, or a shorter head; and
    // the same with "_" read as "-".
    std::unordered_map<std::string, std::uint64_t> byWholeId_, byHeadId_, byLooseWholeId_, byLooseHeadId_;
};

}  // namespace pd
