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

// The members of a zip file as files to take out: their names, and one
// member streamed out in pieces or its first bytes. Opened beside the
// export's own reading, for the files it points to.
class ZipMemberFiles {
public:
    // The zip file at `path`; none when the file is no zip file (a bare
    // export) or cannot be opened as one.
    static std::optional<ZipMemberFiles> open(const QString& path);

    ZipMemberFiles(ZipMemberFiles&&) noexcept;
    ZipMemberFiles& operator=(ZipMemberFiles&&) noexcept;
    ~ZipMemberFiles();

    // The members' names as stored (raw bytes), by index in the central
    // directory; empty for a folder, which is no member here.
    const std::vector<std::string>& names() const { return names_; }

    // Streams the member's bytes to `sink` in pieces; false, with `error`
    // set, when it cannot be read (encrypted, an unknown method, damaged).
    bool copy(std::uint64_t index, const std::function<void(std::string_view)>& sink, QString& error) const;
    // The member's first bytes, at most `maxBytes`; fewer when it is shorter
    // or cannot be read.
    std::string head(std::uint64_t index, std::size_t maxBytes) const;

private:
    struct ZipCloser {
        void operator()(zip* handle) const;
    };
    ZipMemberFiles() = default;

    std::unique_ptr<zip, ZipCloser> zip_;
    std::vector<std::string> names_;  // by member index; empty for folders
};

}  // namespace pd
