/*
 * Reads single members of a zip archive into memory, checking what the headers claim before
 * trusting a buffer size to them. fromFile() and fromBytes() check the directory, open the archive
 * in libzip and list the names. select() then validates one member and opens its raw bytes, and
 * readInto() or take() uses them up, so each of these needs a select() before it. A TakenMember
 * carries its own copy of the bytes and header values, which lets it be inflated after the reader
 * has moved on. Both ways end in a CRC check.
 */
#include "input/zip_member_reader.h"

#include "base/errno_text.h"
#include "base/failure.h"
#include "base/thread_policy.h"
#include "base/two_cores.h"
#include "input/zip_directory_check.h"
#include "input/zip_error_text.h"
#include "json/json_document.h"

#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace pd {

namespace {

// A deflate stream gives at most 258 bytes for a length and a distance code
// of one bit each: no member inflates to more than this many bytes per byte.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// The two methods select() lets through; all others are refused by name and number.
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;

// The CRC-32 of a member's bytes, the two halves on two cores when there are
// enough of them, joined as one.
std::uint32_t MemberCrc(const char* bytes, std::size_t size, bool onTwoCores) {
    // An odd byte goes to the second half: 5 bytes split into 2 and 3.
    const std::size_t half = size / 2;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    // The condition decides only where the halves are computed. Both results must be there when
    // the call returns, since they are joined next.
    RunOnTwoCores(
        onTwoCores && size >= thread_policy::kMemberCrcBytes, [&] { first = libdeflate_crc32(0, bytes, half); },
        [&] { second = libdeflate_crc32(0, bytes + half, size - half); });
    // Joining needs the length of the second half alone. For an empty member both parts are 0, and
    // so is the result.
    return static_cast<std::uint32_t>(crc32_combine(first, second, static_cast<z_off_t>(size - half)));
}

// Serves the refusal in select(), which prints the number beside the name, so a method that falls
// to the default can still be told apart.
QString MethodName(std::uint16_t method) {
    switch (method) {
        case 1:
            return QStringLiteral("shrink");
        case 2:
        case 3:
        case 4:
        case 5:
            return QStringLiteral("reduce");
        case 6:
            return QStringLiteral("implode");
        case 9:
            return QStringLiteral("Deflate64");
        case 12:
            return QStringLiteral("bzip2");
        case 14:
            return QStringLiteral("LZMA");
        case 93:
            return QStringLiteral("Zstandard");
        case 95:
            return QStringLiteral("XZ");
        case 96:
            return QStringLiteral("JPEG");
        case 97:
            return QStringLiteral("WavPack");
        case 98:
            return QStringLiteral("PPMd");
        default:
            return QStringLiteral("不明な方式");
    }
}

QString DirectoryUnreadable() {
    return QStringLiteral("は壊れているか途中で切れています: 中央ディレクトリを読めません");
}
QString DirectoryInconsistent() { return QStringLiteral("は壊れています: 中央ディレクトリが中身と合いません"); }

// Our own reading of the end records and the central directory, before
// libzip's: its codes for these damages differ between its versions.
void CheckDirectory(std::uint64_t fileSize, const ZipBytesAt& bytesAt, const QString& path) {
    // Plausible lets the opening go on, but libzip may still refuse the archive and ThrowZipError
    // then reports it.
    switch (CheckZipDirectory(fileSize, bytesAt)) {
        case ZipDirectoryState::Plausible:
            return;
        case ZipDirectoryState::Unreadable:
            throw ZipError(path, DirectoryUnreadable());
        case ZipDirectoryState::Inconsistent:
            throw ZipError(path, DirectoryInconsistent());
    }
}

// libzip's report, turned into the failure the user sees.
[[noreturn]] void ThrowZipError(zip_error_t* error, const QString& path) {
    const int code = zip_error_code_zip(error);
    const int sys = zip_error_code_system(error);
    switch (code) {
        case ZIP_ER_MEMORY:
            throw std::bad_alloc();
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_OPEN:
        case ZIP_ER_TELL:
            // The system's reason is used only when the error really carries one; otherwise these
            // codes fall through to the general message at the end.
            if (zip_error_system_type(error) == ZIP_ET_SYS && sys != 0) throw FileOpenError(path, ErrnoText(sys));
            break;
        case ZIP_ER_NOZIP:
            throw ZipError(path, DirectoryUnreadable());
        case ZIP_ER_EOF:
            throw ZipError(path, QStringLiteral("は壊れているか途中で切れています: データが途中で終わっています"));
        case ZIP_ER_INCONS:
            throw ZipError(path, DirectoryInconsistent());
        case ZIP_ER_MULTIDISK:
            throw ZipError(
                path, QStringLiteral(
                          "は複数のファイルに分割されています。分割されていない 1 つの ZIP ファイルを選んでください"));
        default:
            break;
    }
    throw ZipError(path, QStringLiteral("を読めません: %1").arg(ZipErrorText(error)));
}

// The one message for a member that cannot be read as its header says.
[[noreturn]] void ThrowDamagedMember(const QString& path, const QString& member, const QString& what) {
    throw ZipError(path, QStringLiteral("は壊れています: メンバー「%1」%2").arg(member, what));
}

}  // namespace

// An archive without members has no member header and begins with its end record, hence the second
// signature. A head shorter than four bytes matches neither.
bool StartsLikeZip(std::string_view head) {
    return head.starts_with(std::string_view("PK\x03\x04", 4)) || head.starts_with(std::string_view("PK\x05\x06", 4));
}

// Discarding closes the archive without writing anything back.
void ZipMemberReader::ZipCloser::operator()(zip* handle) const { zip_discard(handle); }
void ZipMemberReader::FileCloser::operator()(zip_file* file) const { zip_fclose(file); }

// Takes over `handle`, which the closer discards when the reader goes.
ZipMemberReader::ZipMemberReader(zip* handle, std::uint64_t zipBytes, QString path)
    : zip_(handle), zipBytes_(zipBytes), path_(std::move(path)) {}

ZipMemberReader::ZipMemberReader(ZipMemberReader&&) noexcept = default;
ZipMemberReader& ZipMemberReader::operator=(ZipMemberReader&&) noexcept = default;
ZipMemberReader::~ZipMemberReader() = default;

// `fd` stays the caller's to close, since libzip works on a duplicate. The two share one file
// offset, so the position of `fd` cannot be relied on while the reader is in use.
ZipMemberReader ZipMemberReader::fromFile(int fd, std::uint64_t fileSize, const QString& path) {
    CheckDirectory(
        fileSize,
        [&](std::uint64_t offset, std::size_t count) {
            std::string bytes(count, '\0');
            std::size_t got = 0;
            while (got < count) {
                // pread is given its offset and leaves the descriptor's own position alone, so
                // these checks do not disturb where libzip's stream starts.
                const ssize_t n = pread(fd, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) throw FileOpenError(path, ErrnoText(errno));
                // The file ended early: the string is cut to what came, and CheckZipDirectory
                // judges by its length.
                if (n == 0) break;
                got += static_cast<std::size_t>(n);
            }
            bytes.resize(got);
            return bytes;
        },
        path);
    // libzip reads through a stream of its own, on a descriptor of its own.
    const int own = dup(fd);
    if (own < 0) throw FileOpenError(path, ErrnoText(errno));
    std::FILE* stream = fdopen(own, "rb");
    if (!stream) {
        // Kept before close, which may overwrite errno.
        const int err = errno;
        close(own);
        throw FileOpenError(path, ErrnoText(err));
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_filep_create(stream, 0, -1, &error);
    if (!source) {
        // Without a source nothing else owns the stream, so it is closed here; this also closes
        // the duplicate descriptor.
        std::fclose(stream);
        ThrowZipError(&error, path);
    }
    zip_t* handle = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!handle) {
        zip_source_free(source);  // closes the stream
        ThrowZipError(&error, path);
    }
    // The reader owns the handle from here on, so an exception while the names are listed still
    // discards it.
    ZipMemberReader reader(handle, fileSize, path);
    reader.listNames();
    return reader;
}

// libzip reads from `bytes` in place, without a copy and without freeing them: they must outlive
// the reader.
ZipMemberReader ZipMemberReader::fromBytes(std::string_view bytes, const QString& path) {
    CheckDirectory(
        bytes.size(),
        [&](std::uint64_t offset, std::size_t count) {
            // substr throws for a start past the end, so that case gives an empty string. Of 100
            // bytes, 46 asked for at 90 give the last 10.
            return offset >= bytes.size() ? std::string() : std::string(bytes.substr(offset, count));
        },
        path);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) ThrowZipError(&error, path);
    zip_t* handle = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!handle) {
        // A failed open leaves the source with us; a successful one hands it to the archive.
        zip_source_free(source);
        ThrowZipError(&error, path);
    }
    ZipMemberReader reader(handle, bytes.size(), path);
    reader.listNames();
    return reader;
}

void ZipMemberReader::damaged(const QString& what) const { ThrowDamagedMember(path_, memberName_, what); }

// Keeps a slot for each member, so that a position in names_ is the index select() expects. A
// member without a readable name keeps an empty string.
void ZipMemberReader::listNames() {
    const zip_int64_t count = zip_get_num_entries(zip_.get(), 0);
    names_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const char* name = zip_get_name(zip_.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name) names_[i] = name;
    }
}

// Makes the member at `index` the current one: its header values go into the fields, are checked
// against each other and the archive, and only then is its data opened. A throw on the way leaves
// no member open.
void ZipMemberReader::select(std::uint64_t index) {
    zip* const handle = zip_.get();
    // The former member is closed first, so a refused selection cannot leave its data behind under
    // the new header values.
    file_.reset();
    index_ = index;
    // Set before the checks, because damaged() names the member from it.
    memberName_ = QString::fromUtf8(zip_get_name(handle, index_, ZIP_FL_ENC_RAW));

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(handle, index_, 0, &st) != 0) ThrowZipError(zip_get_error(handle), path_);
    constexpr zip_uint64_t kNeeded =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    // libzip marks in `valid` which fields it filled in; the values below mean something only when
    // all needed ones are marked.
    if ((st.valid & kNeeded) != kNeeded) damaged(QStringLiteral("のヘッダーが不完全です"));
    if (st.encryption_method != ZIP_EM_NONE)
        throw ZipError(
            path_,
            QStringLiteral(
                "を読めません: メンバー「%1」は暗号化されています。暗号化されていない ZIP ファイルを選んでください")
                .arg(memberName_));
    if (st.comp_method != kMethodStored && st.comp_method != kMethodDeflate)
        throw ZipError(path_, QStringLiteral("を読めません: メンバー「%1」は %2 (方式 %3) で圧縮されています。"
                                             "読めるのは無圧縮 (stored) と deflate のメンバーだけです")
                                  .arg(memberName_, MethodName(st.comp_method), QString::number(st.comp_method)));
    deflated_ = st.comp_method == kMethodDeflate;
    size_ = st.size;
    compressedSize_ = st.comp_size;
    crc_ = st.crc;

    // What the headers say is checked before any memory is taken for it.
    if (compressedSize_ > zipBytes_)
        damaged(QStringLiteral("の圧縮サイズ %1 バイトがアーカイブ全体より大きくなっています")
                    .arg(static_cast<qulonglong>(compressedSize_)));
    // readInto() reads a stored member by size_ and take() by compressedSize_; this check makes
    // the two the same.
    if (!deflated_ && size_ != compressedSize_)
        damaged(QStringLiteral("は無圧縮ですが、ヘッダーの示すサイズが %1 バイトと %2 バイトで食い違っています")
                    .arg(QString::number(static_cast<qulonglong>(size_)),
                         QString::number(static_cast<qulonglong>(compressedSize_))));
    // Dividing the size avoids a product that could overflow. The division rounds down, so the
    // bound is slightly loose: 10 compressed bytes pass with a size up to 11351, and 11352 gives
    // 11 and is refused.
    if (deflated_ && size_ / kMaxDeflateRatio > compressedSize_)
        damaged(QStringLiteral("のサイズ %1 バイトは圧縮データ %2 バイトから展開できる大きさを超えています")
                    .arg(QString::number(static_cast<qulonglong>(size_)),
                         QString::number(static_cast<qulonglong>(compressedSize_))));
    // A byte-order mark does not count against the limit.
    if (size_ > JsonDocument::kMaxInputBytes) throw FileTooLargeError(size_, JsonDocument::kMaxTextBytes);

    // The raw member data: inflation is left to libdeflate, which is faster
    // than the zlib stream libzip would use.
    file_.reset(zip_fopen_index(handle, index_, ZIP_FL_COMPRESSED));
    if (!file_) ThrowZipError(zip_get_error(handle), path_);
}

// Reads exactly `count` bytes as the archive holds them, compressed or not, since select() opened
// the raw data. One zip_fread may bring fewer than asked, hence the loop; a count of 0 reads
// nothing.
void ZipMemberReader::readStored(char* out, std::uint64_t count) {
    std::uint64_t done = 0;
    while (done < count) {
        const zip_int64_t got = zip_fread(file_.get(), out + done, count - done);
        if (got < 0) ThrowZipError(zip_file_get_error(file_.get()), path_);
        // The end before `count` is damage, not a short result: 60 bytes of 100 followed by 0 is
        // reported with both numbers.
        if (got == 0)
            damaged(QStringLiteral("が %2 バイト中 %1 バイトで終わっています。アーカイブが途中で切れています")
                        .arg(QString::number(static_cast<qulonglong>(done)),
                             QString::number(static_cast<qulonglong>(count))));
        done += static_cast<std::uint64_t>(got);
    }
}

// Moves the selected member out of the reader. The result refers to nothing in the reader, so
// ReadZipTexts can take a second member before it inflates the first.
TakenMember ZipMemberReader::take() {
    TakenMember taken;
    // An empty member is empty whatever its compressed bytes hold: newer
    // libzip hands none of them out, so they are read on no system, and
    // every system reads the member alike (only its CRC is checked).
    const std::uint64_t stored = size_ == 0 ? 0 : compressedSize_;
    // Stored or not, the bytes as the zip file holds them; the padding byte
    // keeps an empty member's buffer a real one.
    taken.raw_ = PageBuffer(stored + 1);
    readStored(taken.raw_.data(), stored);
    // The data is used up; the next member begins with a new select().
    file_.reset();
    taken.size_ = size_;
    taken.compressedSize_ = stored;
    taken.crc_ = crc_;
    taken.deflated_ = deflated_;
    taken.path_ = path_;
    taken.memberName_ = memberName_;
    return taken;
}

// `out` must have room for size_ bytes. They are written before the CRC is known, so after a throw
// its content must not be used.
void ZipMemberReader::readInto(char* out) {
    if (!deflated_) {
        // Straight into the text, without a copy of its own.
        readStored(out, size_);
        file_.reset();
        if (MemberCrc(out, size_, true) != crc_) damaged(QStringLiteral("の CRC が合いません"));
        return;
    }
    // The compressed bytes live only while they are inflated.
    take().inflateInto(out, true);
}

void TakenMember::damaged(const QString& what) const { ThrowDamagedMember(path_, memberName_, what); }

// Works on its own decompressor and only reads the member, so two members can be inflated at the
// same time into separate buffers. `crcOnTwoCores` is false when the caller already keeps both
// cores busy with a pair.
void TakenMember::inflateInto(char* out, bool crcOnTwoCores) const {
    // An empty deflated member comes here too: take() read none of its stream, so there is nothing
    // to inflate and only the CRC is compared.
    if (!deflated_ || size_ == 0) {
        std::memcpy(out, raw_.data(), size_);
    } else {
        std::size_t consumed = 0;
        std::size_t produced = 0;
        std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
            libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
        if (!inflater) throw std::bad_alloc();
        // Asking for `produced` lets a stream that ends short of size_ succeed here, so the check
        // below can report both sizes.
        const libdeflate_result result = libdeflate_deflate_decompress_ex(inflater.get(), raw_.data(), compressedSize_,
                                                                          out, size_, &consumed, &produced);
        switch (result) {
            case LIBDEFLATE_SUCCESS:
                break;
            // The buffer is exactly as long as the header says, so a longer result stops here
            // instead of running past it.
            case LIBDEFLATE_INSUFFICIENT_SPACE:
                damaged(QStringLiteral("を展開するとヘッダーの示す %1 バイトを超えます")
                            .arg(static_cast<qulonglong>(size_)));
            default:
                damaged(QStringLiteral("のデータを展開できません"));
        }
        if (produced != size_)
            damaged(QStringLiteral("を展開すると %1 バイトになり、ヘッダーの示す %2 バイトと合いません")
                        .arg(QString::number(static_cast<qulonglong>(produced)),
                             QString::number(static_cast<qulonglong>(size_))));
        // The stream has to fill its declared length: if it ends after 480 of 500 compressed
        // bytes, the member is refused although its output has the right size.
        if (consumed != compressedSize_)
            damaged(QStringLiteral("の圧縮データが %1 バイトで終わり、ヘッダーの示す %2 バイトと合いません")
                        .arg(QString::number(static_cast<qulonglong>(consumed)),
                             QString::number(static_cast<qulonglong>(compressedSize_))));
    }
    if (MemberCrc(out, size_, crcOnTwoCores) != crc_) damaged(QStringLiteral("の CRC が合いません"));
}

}  // namespace pd
