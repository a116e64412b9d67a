/*
 * Opens a zip file through libzip to list its members and hand out their unpacked bytes. open()
 * looks at the first four bytes before libzip is asked, then fills the name list once; a position
 * in that list is the index that head() and copy() take. Both open the member afresh on the shared
 * handle, so each call starts at the member's first byte.
 */
#include "input/zip_member_files.h"

#include "input/zip_error_text.h"
#include "input/zip_member_reader.h"

#include <QFile>

#include <zip.h>

#include <array>

namespace pd {

void ZipMemberFiles::ZipCloser::operator()(zip* handle) const { zip_discard(handle); }

ZipMemberFiles::ZipMemberFiles(ZipMemberFiles&&) noexcept = default;
ZipMemberFiles& ZipMemberFiles::operator=(ZipMemberFiles&&) noexcept = default;
ZipMemberFiles::~ZipMemberFiles() = default;

std::optional<ZipMemberFiles> ZipMemberFiles::open(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential()) return std::nullopt;
    // A file shorter than four bytes gives a shorter head, which matches no signature.
    const QByteArray head = file.read(4);
    if (!StartsLikeZip(std::string_view(head.constData(), static_cast<std::size_t>(head.size())))) return std::nullopt;
    file.close();
    int error = 0;
    zip_t* handle = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!handle) return std::nullopt;
    ZipMemberFiles files;
    files.zip_.reset(handle);
    const zip_int64_t count = zip_get_num_entries(handle, 0);
    files.names_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(handle, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        // A folder's slot stays empty instead of being dropped, so later names keep their index:
        // with "a/" at 0 and "a/b" at 1, "a/b" is still names_[1].
        if (name && *name && std::string_view(name).back() != '/') files.names_[static_cast<std::size_t>(i)] = name;
    }
    return files;
}

std::string ZipMemberFiles::head(std::uint64_t index, std::size_t maxBytes) const {
    zip_file_t* file = zip_fopen_index(zip_.get(), index, 0);
    if (!file) return {};
    std::string out(maxBytes, '\0');
    std::size_t got = 0;
    while (got < maxBytes) {
        const zip_int64_t n = zip_fread(file, out.data() + got, maxBytes - got);
        // An error ends the head just as the member's end does; the caller gets what came before
        // it.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    zip_fclose(file);
    out.resize(got);
    return out;
}

bool ZipMemberFiles::copy(std::uint64_t index, const std::function<void(std::string_view)>& sink,
                          QString& error) const {
    zip_file_t* file = zip_fopen_index(zip_.get(), index, 0);
    if (!file) {
        error = ZipErrorText(zip_get_error(zip_.get()));
        return false;
    }
    // Closed on every way out, also when the sink throws.
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);
    // Refilled for each piece, so the view given to the sink holds its bytes only until the sink
    // returns.
    std::array<char, 64 * 1024> piece;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(file, piece.data(), piece.size());
        if (n < 0) {
            // Earlier pieces may have reached the sink already: after false, what it took is
            // incomplete.
            error = ZipErrorText(zip_file_get_error(file));
            ok = false;
            break;
        }
        if (n == 0) break;
        sink(std::string_view(piece.data(), static_cast<std::size_t>(n)));
    }
    return ok;
}

}  // namespace pd
