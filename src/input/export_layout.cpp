/*
 * Decides which names among an export's files hold its conversations, working on names and the
 * manifest's text alone and opening no file. FindExportFolder picks the folder prefix and
 * ManifestFiles reads the list of files; ChooseConversationFiles takes both results, so it comes
 * last. Nothing is kept between calls. The prefix is glued in front of manifest entries and
 * compared with other names' folders byte for byte, so it must be passed on with its final '/'.
 */
#include "input/export_layout.h"

#include "base/failure.h"
#include "json/json_document.h"

#include <algorithm>
#include <unordered_set>

namespace pd::export_layout {

namespace {

constexpr std::string_view kNumberedPrefix = "conversations-";
constexpr std::string_view kJsonSuffix = ".json";

// The slash goes with the folder, so FolderOf and BaseOf together give back the whole name:
// "a/b/x.json" splits into "a/b/" and "x.json". Both are views into the caller's bytes.
std::string_view BaseOf(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string_view FolderOf(std::string_view name) { return name.substr(0, name.size() - BaseOf(name).size()); }

bool IsConversationFile(std::string_view name) { return BaseOf(name) == kSingleName || NumberOf(name).has_value(); }

// A manifest's entry as a name relative to the export's folder, with "."
// and empty parts dropped; none when it is absolute or climbs out.
std::optional<std::string> InsideFolder(std::string_view entry) {
    if (entry.empty() || entry.front() == '/') return std::nullopt;
    std::string inside;
    while (!entry.empty()) {
        const std::size_t slash = entry.find('/');
        const std::string_view part = entry.substr(0, slash);
        entry = slash == std::string_view::npos ? std::string_view() : entry.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        // Refused even where the path would come back inside, as in "a/../b.json".
        if (part == "..") return std::nullopt;
        if (!inside.empty()) inside += '/';
        inside += part;
    }
    // An entry such as "./" has no part left to name a file.
    if (inside.empty()) return std::nullopt;
    return inside;
}

}  // namespace

QString NameText(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

std::optional<unsigned> NumberOf(std::string_view name) {
    const std::string_view base = BaseOf(name);
    // The prefix has no '.', so prefix and suffix cannot overlap in a short name: a base that
    // passes both tests has at least 19 bytes, and the subtraction below cannot wrap.
    if (!base.starts_with(kNumberedPrefix) || !base.ends_with(kJsonSuffix)) return std::nullopt;
    const std::string_view digits =
        base.substr(kNumberedPrefix.size(), base.size() - kNumberedPrefix.size() - kJsonSuffix.size());
    // Nine digits are more files than any export has, and cannot overflow.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    unsigned number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // Leading zeros are lost: "1" and "001" both give 1, which ChooseConversationFiles reports
        // as a duplicate.
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return number;
}

std::optional<std::string> FindExportFolder(std::span<const std::string> names) {
    std::optional<std::string> chosen;
    std::size_t chosenDepth = 0;
    for (const std::string& name : names) {
        if (!IsConversationFile(name)) continue;
        const std::string_view folder = FolderOf(name);
        const auto depth = static_cast<std::size_t>(std::count(folder.begin(), folder.end(), '/'));
        if (chosen && depth >= chosenDepth) continue;
        chosen = std::string(folder);
        chosenDepth = depth;
    }
    return chosen;
}

std::optional<std::vector<std::string>> ManifestFiles(std::string_view manifestText) {
    std::unique_ptr<JsonDocument> doc;
    try {
        doc = JsonDocument::fromBytes(manifestText);
    } catch (const Failure&) {
        return std::nullopt;
    }
    // The shape looked for is {"logical_files": {"conversations.json": {"files": ["..."]}}}.
    const JsonValue files = doc->root().member("logical_files").member(kSingleName).member("files");
    if (!files.isArray()) return std::nullopt;
    std::vector<std::string> listed;
    for (const JsonValue file : files.elements()) {
        // One entry that is no string rejects the whole list, since skipping it would leave out a
        // file unnoticed.
        if (!file.isString()) return std::nullopt;
        listed.push_back(file.text().toStdString());
    }
    if (listed.empty()) return std::nullopt;
    return listed;
}

ConversationFiles ChooseConversationFiles(std::span<const std::string> names, const std::string& folder,
                                          const std::optional<std::vector<std::string>>& manifestFiles) {
    ConversationFiles chosen;
    // Holds for a manifest's list of any length and for numbered files; the lone
    // conversations.json returns its own value below.
    chosen.split = true;
    if (manifestFiles) {
        const std::unordered_set<std::string_view> present(names.begin(), names.end());
        for (const std::string& entry : *manifestFiles) {
            const std::optional<std::string> inside = InsideFolder(entry);
            if (!inside)
                throw LayoutProblem{
                    // Both texts go into one arg() call, so a "%1" inside a file name is not
                    // itself replaced.
                    QStringLiteral("エクスポートの目録 (%1) にある「%2」はエクスポートのフォルダーの外を"
                                   "指しています。このエクスポートは読みません")
                        .arg(NameText(kManifestName), NameText(entry))};
            std::string name = folder + *inside;
            if (!present.contains(name))
                throw LayoutProblem{QStringLiteral("エクスポートの目録 (%1) にある「%2」がありません。"
                                                   "エクスポートの一部が欠けています")
                                        .arg(NameText(kManifestName), NameText(*inside))};
            chosen.names.push_back(std::move(name));
        }
        return chosen;
    }

    struct Numbered {
        unsigned number;
        std::string_view name;
    };
    std::vector<Numbered> numbered;
    for (const std::string& name : names) {
        if (FolderOf(name) != folder) continue;
        // Wins wherever it stands in the list, dropping numbered files already gathered.
        if (BaseOf(name) == kSingleName) return {{name}, false};
        if (const std::optional<unsigned> number = NumberOf(name)) numbered.push_back({*number, name});
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    // At step k the entries before it hold exactly 0 to k-1. Numbers 0, 1, 1 stop at k = 2, where
    // 1 < 2 means the same number as the entry before; 0, 2 stop at k = 1, where file 1 is
    // missing.
    for (std::size_t k = 0; k < numbered.size(); ++k) {
        if (numbered[k].number == k) {
            chosen.names.emplace_back(numbered[k].name);
            continue;
        }
        if (numbered[k].number < k)
            throw LayoutProblem{QStringLiteral("「%1」と「%2」が同じ番号です。どちらの会話を読むか決められません")
                                    .arg(NameText(BaseOf(numbered[k - 1].name)), NameText(BaseOf(numbered[k].name)))};
        // The missing file is named as its neighbours are written.
        const std::string_view base = BaseOf(numbered[k].name);
        // With "conversations-002.json" found at k = 1, the width is 22 - 14 - 5 = 3, so the
        // message names "conversations-001.json".
        const std::size_t width = base.size() - kNumberedPrefix.size() - kJsonSuffix.size();
        throw LayoutProblem{QStringLiteral("「%1%2%3」がありません。番号の続く会話ファイルが途中で欠けています")
                                .arg(NameText(kNumberedPrefix),
                                     QStringLiteral("%1").arg(k, static_cast<int>(width), 10, QLatin1Char('0')),
                                     NameText(kJsonSuffix))};
    }
    return chosen;
}

}  // namespace pd::export_layout
