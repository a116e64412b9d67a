#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace pd {

// The members of a zip file as files to take out: their names, the one
// whose base name starts with an id, and one member streamed out in pieces.
// Opened beside the export's own reading, for the files it points to.
class ZipMemberFiles {
public:
    // The zip file at `path`; none when the file is no zip file (a bare
    // export) or cannot be opened as one.
    static std::optional<ZipMemberFiles> open(const QString& path);

    ZipMemberFiles(ZipMemberFiles&&) noexcept;
    ZipMemberFiles& operator=(ZipMemberFiles&&) noexcept;
    ~ZipMemberFiles();

    // The first member (in the central directory's order) whose base name,
    // the part after the last "/", is `id` or starts with `id` followed by a
    // character other than a letter or digit. Folders are no members here.
    std::optional<std::uint64_t> findById(std::string_view id) const;
    // The base name of a member, as stored (raw bytes).
    std::string baseName(std::uint64_t index) const;

    // Streams the member's bytes to `sink` in pieces; false, with `error`
    // set, when it cannot be read (encrypted, an unknown method, damaged).
    bool copy(std::uint64_t index, const std::function<void(std::string_view)>& sink, QString& error) const;

private:
    struct ZipCloser {
        void operator()(zip* handle) const;
    };
    ZipMemberFiles() = default;

    std::unique_ptr<zip, ZipCloser> zip_;
    std::vector<std::string> names_;  // by member index; empty for folders
};

}  // namespace pd
