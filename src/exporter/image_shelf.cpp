#include "exporter/image_shelf.h"

#include "base/failure.h"
#include "exporter/message_content.h"
#include "exporter/page_text.h"
#include "exporter/staged_file.h"

#include <QDir>

namespace pd {

namespace {

// The id of a pointer: what follows "://", or the whole text.
std::string PointerId(const std::string& pointer) {
    const std::size_t scheme = pointer.find("://");
    return scheme == std::string::npos ? pointer : pointer.substr(scheme + 3);
}

}  // namespace

ImageShelf::ImageShelf(const QString& exportPath) : archive_(ZipMemberFiles::open(exportPath)) {}

void ImageShelf::planPointer(JsonValue pointer) {
    const std::string text = PageText(pointer);
    const QString key = QString::fromStdString(text);
    if (memberOfPointer_.contains(key)) return;
    const std::string id = PointerId(text);
    if (id.find('/') != std::string::npos) return;
    const std::optional<std::uint64_t> member = archive_->findById(id);
    if (!member) return;
    memberOfPointer_.insert(key, *member);
    if (fileOfMember_.contains(*member)) return;
    const std::string base = archive_->baseName(*member);
    QString name = PortableName(QString::fromUtf8(base.data(), static_cast<qsizetype>(base.size())));
    if (name.isEmpty()) name = PortableName(QString::fromStdString(id));
    // A second file of the same name is numbered before its extension, so
    // it still opens as a picture.
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasExtension = dot > 0 && name.size() - dot <= 10;
    fileOfMember_.insert(*member,
                         names_.claim(hasExtension ? name.left(dot) : name, hasExtension ? name.mid(dot) : QString()));
    members_.push_back(*member);
}

void ImageShelf::plan(const PageOutline& outline) {
    if (!archive_) return;
    auto planMessage = [&](const OutlineMessage& shown) {
        for (const ContentBlock& block : shown.blocks)
            if (block.kind == ContentBlock::Kind::Image) planPointer(block.text);
    };
    for (const OutlineMessage& shown : outline.current) planMessage(shown);
    for (const OutlineBranch& branch : outline.others)
        for (const OutlineMessage& shown : branch.messages) planMessage(shown);
}

QStringList ImageShelf::plannedFiles() const {
    QStringList files;
    for (const std::uint64_t member : members_) files.append(QLatin1String(kFolder) + u'/' + fileOfMember_[member]);
    return files;
}

void ImageShelf::copyAll(const QString& folder, bool replace) {
    if (members_.empty()) return;
    const QString shelf = folder + u'/' + QLatin1String(kFolder);
    if (!QDir().mkpath(shelf)) throw Failure(QStringLiteral("cannot make the folder \"%1\"").arg(shelf));
    for (const std::uint64_t member : members_) {
        StagedFile file(shelf);
        QString error;
        if (!archive_->copy(
                member, [&](std::string_view bytes) { file.write(bytes); }, error)) {
            fileOfMember_.remove(member);
            continue;
        }
        file.commit(shelf + u'/' + fileOfMember_[member], replace);
    }
}

ImagePlace ImageShelf::placeOf(JsonValue pointer) const {
    const auto member = memberOfPointer_.constFind(QString::fromStdString(PageText(pointer)));
    if (member == memberOfPointer_.cend()) return std::nullopt;
    const auto file = fileOfMember_.constFind(*member);
    if (file == fileOfMember_.cend()) return std::nullopt;
    return PageText(QLatin1String(kFolder) + u'/' + *file);
}

}  // namespace pd
