/*
 * Finds the files behind picture and attachment ids in an export, gives each a name and copies
 * them beside the pages. The constructor opens the source and reads the upload names. Planning
 * then fills fileOfId_ (id to file), planned_ (file to name) and files_ (the order), and a copy
 * corrects planned_ for what failed or was renamed. Links are read from these tables, so they are
 * final only when asked for after the copy. Without a source nothing is planned and the tables
 * stay empty.
 */
#include "exporter/image_shelf.h"

#include "base/failure.h"
#include "exporter/body_hash.h"
#include "exporter/page_text.h"
#include "exporter/staged_file.h"
#include "json/json_document.h"

#include <QDir>

#include <string_view>

namespace pd {

namespace {

// A names file larger than this is no list of names: it is left unread.
constexpr std::size_t kMaxNamesBytes = std::size_t{64} << 20;

QString FromUtf8(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Without a slash lastIndexOf gives -1, so the whole name is returned.
QString LastPathPart(const QString& name) { return name.mid(name.lastIndexOf(u'/') + 1); }

// conversation_asset_file_names.json: each file's base name to the name it
// was uploaded under. A file that cannot be read or parsed gives no names,
// and the files keep their own.
QHash<QString, QString> ReadRealNames(const AssetSource& source) {
    QHash<QString, QString> names;
    const std::optional<std::uint64_t> file = source.findByName("conversation_asset_file_names.json");
    if (!file) return names;
    std::string bytes;
    bool tooLarge = false;
    QString error;
    const bool read = source.copy(
        *file,
        [&](std::string_view piece) {
            // The callback has no way to stop the copy, so past the limit it just stops
            // collecting. Once set, tooLarge stays set, and the cut-off bytes are not parsed.
            tooLarge = tooLarge || bytes.size() + piece.size() > kMaxNamesBytes;
            if (!tooLarge) bytes.append(piece);
        },
        error);
    if (!read || tooLarge) return names;
    std::unique_ptr<JsonDocument> document;
    try {
        document = JsonDocument::fromBytes(bytes);
    } catch (const Failure&) {
        return names;
    }
    // Keys are cut to their last part because planFile looks names up by base name. Values that
    // are not strings are passed over.
    for (const JsonMember& m : document->root().members())
        if (m.value.isString()) names.insert(LastPathPart(m.name.text()), m.value.text());
    return names;
}

// The extension of the picture kinds a notes app and a browser show, told
// by the bytes; empty for anything else.
QString PictureExtension(std::string_view head) {
    if (head.starts_with("\x89PNG\r\n\x1a\n")) return QStringLiteral(".png");
    if (head.starts_with("\xFF\xD8\xFF")) return QStringLiteral(".jpg");
    if (head.starts_with("GIF87a") || head.starts_with("GIF89a")) return QStringLiteral(".gif");
    // RIFF is a container for other kinds too, so the word after its four-byte size decides. That
    // needs 12 bytes, the number planFile asks for.
    if (head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "WEBP") return QStringLiteral(".webp");
    return {};
}

}  // namespace

ImageShelf::ImageShelf(const QString& exportPath) : source_(AssetSource::open(exportPath)) {
    if (source_) realNames_ = ReadRealNames(*source_);
}

// Needs source_ to be set, which plan() checks. An id that is known already, holds a slash or
// matches no file changes nothing.
void ImageShelf::planFile(const std::string& id) {
    const QString key = QString::fromStdString(id);
    if (fileOfId_.contains(key)) return;
    if (id.find('/') != std::string::npos) return;
    const std::optional<std::uint64_t> file = source_->findById(id);
    if (!file) return;
    // Recorded before the check for a planned file, so that a second id of the same file still
    // leads to its one copy.
    fileOfId_.insert(key, *file);
    if (planned_.contains(*file)) return;
    const QString base = FromUtf8(source_->baseName(*file));
    const QString extension = PictureExtension(source_->head(*file, 12));
    // The upload name comes first, then the base name, then the id, each tried only when the one
    // before came out empty.
    QString name = PortableName(realNames_.value(base));
    if (name.isEmpty()) {
        name = PortableName(base);
        if (name.isEmpty()) name = PortableName(key);
        // ".dat" says nothing of what the file is; a picture's bytes do.
        if (!extension.isEmpty() && name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) name.chop(4);
    }
    // A second file of the same name is numbered before its extension, so
    // it still opens as a picture.
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot counts in the 10: "photo.jpeg" splits into "photo" and ".jpeg", while "v1.final
    // version two" has a tail of 18 and stays whole, taking the picture's extension if there is
    // one. A leading dot starts no extension.
    const bool hasExtension = dot > 0 && name.size() - dot <= 10;
    planned_.insert(*file,
                    {names_.claim(hasExtension ? name.left(dot) : name, hasExtension ? name.mid(dot) : extension),
                     !extension.isEmpty()});
    files_.push_back(*file);
}

// Blocks of other kinds add no id. Repeated ids are kept here and dropped in planFile.
std::vector<std::string> ImageShelf::FileIdsShown(const PageOutline& outline) {
    std::vector<std::string> ids;
    auto addMessage = [&](const OutlineMessage& shown) {
        for (const ContentBlock& block : shown.blocks) {
            if (block.kind == ContentBlock::Kind::Image) ids.push_back(PointerFileId(PageText(block.text)));
            if (block.kind == ContentBlock::Kind::Attachment) ids.push_back(PageText(block.fileId));
        }
    };
    for (const OutlineMessage& shown : outline.current) addMessage(shown);
    for (const OutlineBranch& branch : outline.others)
        for (const OutlineMessage& shown : branch.messages) addMessage(shown);
    return ids;
}

void ImageShelf::plan(const std::vector<std::string>& ids) {
    if (!source_) return;
    for (const std::string& id : ids) planFile(id);
}

QStringList ImageShelf::plannedFiles() const {
    QStringList files;
    for (const std::uint64_t file : files_) files.append(QLatin1String(kFolder) + u'/' + planned_[file].name);
    return files;
}

void ImageShelf::copyAll(const QString& folder, bool replace) {
    if (files_.empty()) return;
    const QString shelf = folder + u'/' + QLatin1String(kFolder);
    if (!QDir().mkpath(shelf)) throw Failure(QStringLiteral("フォルダー「%1」を作れません").arg(shelf));
    for (const std::uint64_t file : files_) {
        // Staged in the target folder and committed once the whole file was read, so a copy that
        // fails midway puts nothing under the final name.
        StagedFile staged(shelf);
        QString error;
        if (!source_->copy(
                file, [&](std::string_view bytes) { staged.write(bytes); }, error)) {
            // With its entry gone, placeOf() gives none for the file. The loop runs over files_,
            // which is left as it is.
            planned_.remove(file);
            continue;
        }
        staged.commit(shelf + u'/' + planned_[file].name, replace);
    }
}

int ImageShelf::copyNew(const QString& folder) {
    if (files_.empty()) return 0;
    const QString shelf = folder + u'/' + QLatin1String(kFolder);
    if (!QDir().mkpath(shelf)) throw Failure(QStringLiteral("フォルダー「%1」を作れません").arg(shelf));
    int copied = 0;
    for (const std::uint64_t file : files_) {
        StagedFile staged(shelf);
        BodyHash hash;
        QString error;
        if (!source_->copy(
                file,
                [&](std::string_view bytes) {
                    // Hashed while it is staged, so one reading of the source gives both the copy
                    // and the value to compare. The name can be chosen only after that.
                    hash.add(bytes);
                    staged.write(bytes);
                },
                error)) {
            planned_.remove(file);
            continue;
        }
        Planned& planned = planned_[file];
        const qsizetype dot = planned.name.lastIndexOf(u'.');
        const bool hasExtension = dot > 0 && planned.name.size() - dot <= 10;
        const QString stem = hasExtension ? planned.name.left(dot) : planned.name;
        const QString extension = hasExtension ? planned.name.mid(dot) : QString();
        // Tries names until one is free or holds the same bytes: if "cat.png" is there with other
        // bytes, "cat (2).png" is tried, then "cat (3).png". A file there that cannot be opened
        // counts as different.
        for (int n = 1;; ++n) {
            const QString name = n == 1 ? planned.name : stem + QStringLiteral(" (%1)").arg(n) + extension;
            const QString path = shelf + u'/' + name;
            QFile there(path);
            if (!there.exists()) {
                staged.commit(path, false);
                // A reference into planned_, so placeOf() links to the numbered name.
                planned.name = name;
                ++copied;
                break;
            }
            BodyHash thereHash;
            if (there.open(QIODevice::ReadOnly)) {
                while (!there.atEnd()) {
                    const QByteArray bytes = there.read(1 << 20);
                    // A failed read gives no bytes while atEnd() may stay false; without this the
                    // loop would not end.
                    if (bytes.isEmpty()) break;
                    thereHash.add(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
                }
                if (thereHash.value() == hash.value()) {
                    // The same file: the staged copy goes as it is dropped.
                    planned.name = name;
                    break;
                }
            }
        }
    }
    return copied;
}

// Goes from id to file to planned name; none if either step finds nothing.
FilePlace ImageShelf::placeOf(const ContentBlock& block) const {
    const std::string id =
        block.kind == ContentBlock::Kind::Image ? PointerFileId(PageText(block.text)) : PageText(block.fileId);
    const auto file = fileOfId_.constFind(QString::fromStdString(id));
    if (file == fileOfId_.cend()) return std::nullopt;
    const auto planned = planned_.constFind(*file);
    if (planned == planned_.cend()) return std::nullopt;
    return PlacedFile{PageText(QLatin1String(kFolder) + u'/' + planned->name), planned->picture, true};
}

FilePlace ImageShelf::foundOf(const ContentBlock& block) const {
    const FilePlace place = placeOf(block);
    if (!place) return std::nullopt;
    const std::string id =
        block.kind == ContentBlock::Kind::Image ? PointerFileId(PageText(block.text)) : PageText(block.fileId);
    // A place was found, so the id is in fileOfId_ and source_ is set, as ids are recorded only
    // from an open source.
    return PlacedFile{source_->baseName(fileOfId_.value(QString::fromStdString(id))), place->picture, false};
}

}  // namespace pd
