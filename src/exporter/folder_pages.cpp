#include "exporter/folder_pages.h"

#include "exporter/body_hash.h"
#include "exporter/page_record.h"
#include "exporter/staged_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace pd {

namespace {

// Enough for the head of almost every page; a long title's takes more.
constexpr std::size_t kFirstHeadBytes = 4 * 1024;

class OpenFile {
public:
    explicit OpenFile(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    bool isOpen() const { return fd_ >= 0; }

    // Appends up to `count` bytes; false at a failure.
    bool readInto(std::string& out, std::size_t count) {
        const std::size_t start = out.size();
        out.resize(start + count);
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = ::read(fd_, out.data() + start + got, count - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.resize(start + got);
                return false;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(start + got);
        return true;
    }

private:
    int fd_;
};

// Whether `head` starts a page an earlier version of ours wrote: an HTML
// page names us as its generator, a Markdown page starts with our front
// matter (title, then id).
bool IsEarlierPage(std::string_view head) {
    if (head.find("<meta name=\"generator\" content=\"parleydeck-cli\">") != std::string_view::npos) return true;
    if (!head.starts_with("---\ntitle: \"")) return false;
    const std::size_t end = head.find("\n---\n", 3);
    const std::size_t id = head.find("\nid: \"");
    return end != std::string_view::npos && id != std::string_view::npos && id < end;
}

struct Head {
    std::optional<FoundRecord> found;
    bool earlier = false;  // no record, but a page of ours
};

Head ReadHead(const QString& path) {
    OpenFile file(path);
    if (!file.isOpen()) return {};
    std::string head;
    if (!file.readInto(head, kFirstHeadBytes)) return {};
    std::optional<FoundRecord> found = FindPageRecord(head);
    if (!found && head.size() == kFirstHeadBytes) {
        if (!file.readInto(head, kMaxPageHeadBytes - kFirstHeadBytes)) return {};
        found = FindPageRecord(head);
    }
    return {found, !found && IsEarlierPage(head)};
}

}  // namespace

FolderPages ReadFolderPages(const QString& folder, const QString& extension) {
    FolderPages result;
    const QDir dir(folder);
    result.fileNames = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : std::as_const(result.fileNames)) {
        if (!name.endsWith(extension)) continue;
        const QString path = folder + u'/' + name;
        if (!QFileInfo(path).isFile()) continue;
        const Head head = ReadHead(path);
        if (head.found) result.pages.push_back({name, head.found->record});
        // The index holds no conversation; it is written again as a whole.
        if (head.earlier && name != QStringLiteral("index") + extension) result.unrecorded.append(name);
    }
    return result;
}

std::optional<std::string> ReadPageText(const QString& path) {
    OpenFile file(path);
    if (!file.isOpen()) return std::nullopt;
    std::string text;
    for (;;) {
        const std::size_t before = text.size();
        if (!file.readInto(text, 1 << 20)) return std::nullopt;
        if (text.size() - before < (1 << 20)) return text;
    }
}

bool BodyIntact(std::string_view text) {
    const std::optional<FoundRecord> found = FindPageRecord(text.substr(0, std::min(text.size(), kMaxPageHeadBytes)));
    if (!found) return false;
    BodyHash hash;
    AddAroundDigits(hash, text, found->hashOffset);
    return hash.value() == found->record.bodyHash;
}

}  // namespace pd
