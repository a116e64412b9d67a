#pragma once

#include "exporter/file_names.h"
#include "exporter/page_format.h"
#include "exporter/page_outline.h"
#include "input/zip_member_files.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pd {

// The images of an export archive that the pages show, copied into the
// folder's assets/ under their base names made portable. A pointer such as
// "file-service://file-ABC" or "sediment://file_00ab" names the member whose
// base name starts with the id after "://". Member names only ever give a
// base name, so a name that climbs ("../x.png", "/x.png") lands in assets/.
class ImageShelf {
public:
    static constexpr const char* kFolder = "assets";

    explicit ImageShelf(const QString& exportPath);

    bool hasArchive() const { return archive_.has_value(); }
    // Finds the members of the images that the outline's messages show.
    void plan(const PageOutline& outline);
    // The files the copy will write, relative to the export folder.
    QStringList plannedFiles() const;
    // Streams each planned member into `folder`/assets. A member that cannot
    // be read is left out, and its images are shown as notes.
    void copyAll(const QString& folder, bool replace);
    // The link of a pointer's image relative to a page, or none.
    ImagePlace placeOf(JsonValue pointer) const;

private:
    void planPointer(JsonValue pointer);

    std::optional<ZipMemberFiles> archive_;
    FileNameBook names_;
    QHash<QString, std::uint64_t> memberOfPointer_;
    QHash<std::uint64_t, QString> fileOfMember_;  // planned; a member that failed to copy is taken out
    std::vector<std::uint64_t> members_;          // in the order first shown
};

}  // namespace pd
