#pragma once

#include "base/page_buffer.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_file;

namespace pd {

// A member's stored bytes, read out of its zip file: inflating them needs
// nothing of the zip file, so two members can be inflated on two cores.
class TakenMember {
public:
    // The member's size after inflation, as its headers give it.
    std::uint64_t size() const { return size_; }
    // Writes exactly size() bytes to `out` and checks them against the
    // member's CRC, that on two cores when `crcOnTwoCores` and the member
    // is large enough. Throws ZipError.
    void inflateInto(char* out, bool crcOnTwoCores) const;

private:
    friend class ZipMemberReader;
    [[noreturn]] void damaged(const QString& what) const;

    PageBuffer raw_;
    std::uint64_t size_ = 0;
    std::uint64_t compressedSize_ = 0;
    std::uint32_t crc_ = 0;
    bool deflated_ = false;
    QString path_;
    QString memberName_;
};

// True when `head`, the first bytes of a file, begin with a zip signature: a
// member's local header, or the end record of a zip file with no members. No
// JSON text can begin so.
bool StartsLikeZip(std::string_view head);

// The members of a zip file that hold an export's texts, each read into
// memory that the caller provides. Selecting a member checks what its
// headers say before any memory for its text is taken: encryption, method,
// and its sizes against the zip file's size, the most a deflate stream can
// give and the reader's limit. The zip file is read with libzip; a deflate
// member is inflated whole with libdeflate, straight into the caller's buffer.
//
// Throws ZipError, FileTooLargeError, FileOpenError (the system failed
// to read) and std::bad_alloc.
class ZipMemberReader {
public:
    // The zip file in an open file of `fileSize` bytes; `fd` stays the caller's.
    static ZipMemberReader fromFile(int fd, std::uint64_t fileSize, const QString& path);
    // The zip file in memory; `bytes` must outlive the reader.
    static ZipMemberReader fromBytes(std::string_view bytes, const QString& path);

    ZipMemberReader(ZipMemberReader&&) noexcept;
    ZipMemberReader& operator=(ZipMemberReader&&) noexcept;
    ~ZipMemberReader();

    // Every member's name as stored (raw bytes), by index; empty for a
    // member without a name.
    const std::vector<std::string>& names() const { return names_; }

    // Makes member `index` the one read next.
    void select(std::uint64_t index);
    // The selected member's size after inflation, as its headers give it.
    std::uint64_t size() const { return size_; }

    // Writes exactly size() bytes of the selected member to `out` and
    // checks them against the member's CRC. Once per select().
    void readInto(char* out);
    // The selected member's stored bytes, to inflate later. Once per select().
    TakenMember take();

private:
    struct ZipCloser {
        void operator()(zip* handle) const;
    };
    struct FileCloser {
        void operator()(zip_file* file) const;
    };

    ZipMemberReader(zip* handle, std::uint64_t zipBytes, QString path);
    void listNames();
    // Reads `count` bytes of the member's stored data to `out`.
    void readStored(char* out, std::uint64_t count);
    [[noreturn]] void damaged(const QString& what) const;

    std::unique_ptr<zip, ZipCloser> zip_;
    std::unique_ptr<zip_file, FileCloser> file_;
    std::uint64_t zipBytes_ = 0;
    QString path_;
    std::vector<std::string> names_;
    QString memberName_;
    std::uint64_t index_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t compressedSize_ = 0;
    std::uint32_t crc_ = 0;
    bool deflated_ = false;
};

}  // namespace pd
