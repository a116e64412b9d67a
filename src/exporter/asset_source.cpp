/*
 * Gives access to the files that come with an export, whether they lie in a zip archive or in an
 * unpacked folder, and finds them by id or by name. AssetSource::open chooses the kind of source,
 * whose constructor hands its list of names to setNames, which builds the id maps. A lookup gives
 * a position in that list, and copy, head and baseName take this position. So the names and the
 * storage behind them must keep the same order for the life of the source.
 */
#include "exporter/asset_source.h"

#include "base/errno_text.h"
#include "input/zip_member_files.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pd {

namespace {

namespace fs = std::filesystem;

// ASCII only: a byte of a multi-byte UTF-8 character counts as a separator, so an id may end
// before it.
bool IsAlphanumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The result points into the caller's name, which must outlive it. A name that ends in a slash has
// an empty base and so gets no ids.
std::string_view BaseOf(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The two spellings of an id that name the same file: "file_0a1b" and "file-0a1b".
std::string Loose(std::string_view id) {
    // Applied to the stored ids and to the one asked for, so either spelling finds the other. It
    // changes every underscore, not just the first.
    std::string out(id);
    for (char& c : out)
        if (c == '_') c = '-';
    return out;
}

class ZipAssets final : public AssetSource {
public:
    explicit ZipAssets(ZipMemberFiles zip) : zip_(std::move(zip)) { setNames(zip_.names()); }
    bool copy(std::uint64_t index, const Sink& sink, QString& error) const override {
        return zip_.copy(index, sink, error);
    }
    std::string head(std::uint64_t index, std::size_t maxBytes) const override { return zip_.head(index, maxBytes); }

private:
    ZipMemberFiles zip_;
};

// The files of an unpacked export, read where they lie. A link is followed
// only when it ends inside the folder, so the folder cannot hand out a file
// from elsewhere on the machine.
class FolderAssets final : public AssetSource {
public:
    explicit FolderAssets(const fs::path& root) {
        std::error_code error;
        const fs::path top = fs::canonical(root, error);
        // The source then has no names, and its lookups find nothing.
        if (error) return;
        std::vector<std::pair<std::string, std::string>> files;  // relative name, where it lies
        fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, error);
        // An error ends the walk but keeps the files found so far.
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            const fs::directory_entry& entry = *it;
            std::error_code ignored;
            fs::path file = entry.path();
            if (entry.is_symlink(ignored)) {
                file = fs::canonical(entry.path(), ignored);
                if (ignored || !Inside(top, file)) continue;
            }
            // A link to a folder is dropped here, and the iterator does not descend into it by
            // itself.
            if (!fs::is_regular_file(file, ignored)) continue;
            // A link keeps its own name but is read at its target: images/a.png linked to ../b.png
            // is listed as images/a.png and opened as b.png in the top folder.
            files.emplace_back(entry.path().lexically_relative(top).generic_string(), file.native());
        }
        // Listed by name, as a directory's own order differs between file
        // systems and the first of an id must not.
        std::sort(files.begin(), files.end());
        std::vector<std::string> names;
        // Both lists grow in the same turn, so a position means the same file in each.
        for (auto& [name, where] : files) {
            names.push_back(std::move(name));
            paths_.push_back(std::move(where));
        }
        setNames(std::move(names));
    }

    bool copy(std::uint64_t index, const Sink& sink, QString& error) const override {
        const int fd = openFile(index, error);
        if (fd < 0) return false;
        std::array<char, 64 * 1024> piece;
        bool ok = true;
        for (;;) {
            const ssize_t n = read(fd, piece.data(), piece.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Earlier pieces have already gone to the sink, so a false result can follow
                // partial output.
                error = ErrnoText(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            try {
                sink(std::string_view(piece.data(), static_cast<std::size_t>(n)));
            } catch (...) {
                // The descriptor is a plain int that no destructor closes, so it would leak if the
                // sink threw.
                close(fd);
                throw;
            }
        }
        close(fd);
        return ok;
    }

    std::string head(std::uint64_t index, std::size_t maxBytes) const override {
        QString error;
        const int fd = openFile(index, error);
        if (fd < 0) return {};
        std::string out(maxBytes, '\0');
        std::size_t got = 0;
        // One read may give fewer bytes than asked. A failure ends the loop, and what was read
        // until then is returned.
        while (got < maxBytes) {
            const ssize_t n = read(fd, out.data() + got, maxBytes - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        close(fd);
        out.resize(got);
        return out;
    }

private:
    static bool Inside(const fs::path& top, const fs::path& file) {
        // Compares whole path components: for the top /data/export, /data/export2/x differs at the
        // last one, where a test of the leading text would accept it. Both paths must be
        // canonical.
        const auto [topEnd, fileAt] = std::mismatch(top.begin(), top.end(), file.begin(), file.end());
        return topEnd == top.end() && fileAt != file.end();
    }

    int openFile(std::uint64_t index, QString& error) const {
        if (index >= paths_.size()) {
            error = QStringLiteral("no such file");
            return -1;
        }
        // Not a device or a pipe that took the file's place since the listing.
        const int fd = ::open(paths_[index].c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st;
        // O_NONBLOCK keeps the open from waiting on a pipe without a writer. fstat asks about the
        // opened descriptor, so the file tested is the one that is read.
        if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
        // Takes errno before close can change it.
        error = ErrnoText(fd < 0 ? errno : EINVAL);
        if (fd >= 0) close(fd);
        return -1;
    }

    std::vector<std::string> paths_;  // by position: where the file lies, links resolved
};

}  // namespace

std::unique_ptr<AssetSource> AssetSource::open(const QString& exportPath) {
    const fs::path path(QFile::encodeName(exportPath).toStdString());
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) return nullptr;
    // A folder always gives a source, even one without files; null means that the path is neither
    // a folder nor a file that could be opened as a zip.
    if (fs::is_directory(status)) return std::make_unique<FolderAssets>(path);
    if (!fs::is_regular_file(status)) return nullptr;
    if (path.filename() == "export_manifest.json") return std::make_unique<FolderAssets>(path.parent_path());
    std::optional<ZipMemberFiles> zip = ZipMemberFiles::open(exportPath);
    if (!zip) return nullptr;
    return std::make_unique<ZipAssets>(std::move(*zip));
}

void AssetSource::setNames(std::vector<std::string> names) {
    names_ = std::move(names);
    for (auto* map : {&byWholeId_, &byHeadId_, &byLooseWholeId_, &byLooseHeadId_}) map->clear();
    for (std::uint64_t i = 0; i < names_.size(); ++i) {
        const std::string_view base = BaseOf(names_[i]);
        const std::size_t extension = base.find_last_of('.');
        // Every head of the base name that an id may be: up to a character
        // other than a letter or digit, or the whole name.
        for (std::size_t end = 1; end <= base.size(); ++end) {
            if (end < base.size() && IsAlphanumeric(base[end])) continue;
            // For file_0a1b-photo.png the ids are file, file_0a1b, file_0a1b-photo and the full
            // name; the last two count as whole.
            const std::string_view id = base.substr(0, end);
            // try_emplace keeps the first file of an id, so the order of the names decides between
            // duplicates.
            const bool whole = end == base.size() || end == extension;
            (whole ? byWholeId_ : byHeadId_).try_emplace(std::string(id), i);
            (whole ? byLooseWholeId_ : byLooseHeadId_).try_emplace(Loose(id), i);
        }
    }
}

std::optional<std::uint64_t> AssetSource::findById(std::string_view id) const {
    if (id.empty()) return std::nullopt;
    const std::string exact(id);
    const std::string loose = Loose(id);
    // Tried from strictest to loosest: file-0a1b finds file-0a1b.png before file-0a1b-thumb.png,
    // wherever they stand in the list. An exact head still wins over a whole id in the other
    // spelling.
    for (const auto& [map, key] : {std::pair{&byWholeId_, &exact}, std::pair{&byHeadId_, &exact},
                                   std::pair{&byLooseWholeId_, &loose}, std::pair{&byLooseHeadId_, &loose}})
        if (const auto found = map->find(*key); found != map->end()) return found->second;
    return std::nullopt;
}

std::optional<std::uint64_t> AssetSource::findByName(std::string_view baseName) const {
    std::optional<std::uint64_t> best;
    std::size_t bestDepth = 0;
    for (std::uint64_t i = 0; i < names_.size(); ++i) {
        const std::string& name = names_[i];
        if (name.empty() || BaseOf(name) != baseName) continue;
        const std::size_t depth = static_cast<std::size_t>(std::count(name.begin(), name.end(), '/'));
        // The file nearest the root wins: image.png, with no slash, beats a/image.png. At equal
        // depth the earlier one stays.
        if (!best || depth < bestDepth) {
            best = i;
            bestDepth = depth;
        }
    }
    return best;
}

std::string AssetSource::baseName(std::uint64_t index) const {
    // A position out of range gives an empty string.
    return index < names_.size() ? std::string(BaseOf(names_[index])) : std::string();
}

}  // namespace pd
