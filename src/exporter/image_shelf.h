#pragma once

#include "exporter/asset_source.h"
#include "exporter/file_names.h"
#include "exporter/message_content.h"
#include "exporter/page_format.h"
#include "exporter/page_outline.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pd {

// The pictures and uploaded files that the pages show, taken from the
// export's zip members or its unpacked folder and copied into the folder's
// assets/. A picture pointer ("file-service://file-ABC",
// "sediment://file_00ab") or an attachment's id names the file whose base
// name starts with the id (AssetSource::findById). Each file is written
// under its real name from conversation_asset_file_names.json, else under
// its base name, made portable; a ".dat" file or a name without an
// extension gets the one its bytes show for a picture. Names only ever give
// a base name, so one that climbs ("../x.png", "/x.png") lands in assets/.
class ImageShelf {
public:
    static constexpr const char* kFolder = "assets";

    explicit ImageShelf(const QString& exportPath);

    // Whether the export has files beside its conversations (a zip file or
    // a folder); a bare export file has none.
    bool hasAssets() const { return source_ != nullptr; }
    // Finds the files of the pictures and attachments that the outline's
    // messages show.
    void plan(const PageOutline& outline) { plan(FileIdsShown(outline)); }
    // The ids of the files an outline's messages show, in page order: what
    // plan() needs of a conversation, taken where its document is at hand.
    static std::vector<std::string> FileIdsShown(const PageOutline& outline);
    // Finds the files of `ids`; planned in the same order, conversations
    // give the same names whatever thread gathered their ids.
    void plan(const std::vector<std::string>& ids);
    // The files the copy will write, relative to the export folder.
    QStringList plannedFiles() const;
    // Streams each planned file into `folder`/assets. A file that cannot be
    // read is left out, and is shown as missing.
    void copyAll(const QString& folder, bool replace);
    // For an export into a folder again: a planned file already in
    // `folder`/assets with the same bytes is not copied again, and a file
    // whose name another file has there is numbered. Gives how many were copied.
    int copyNew(const QString& folder);
    // Where the file of an Image or Attachment block went, or none.
    FilePlace placeOf(const ContentBlock& block) const;
    // For a page that copies nothing (standard output): the planned file of
    // the block as not copied, under its name in the export; or none.
    FilePlace foundOf(const ContentBlock& block) const;

private:
    struct Planned {
        QString name;  // in assets/
        bool picture = false;
    };
    void planFile(const std::string& id);

    std::unique_ptr<AssetSource> source_;
    QHash<QString, QString> realNames_;  // a file's base name -> the name it was uploaded under
    FileNameBook names_;
    QHash<QString, std::uint64_t> fileOfId_;
    QHash<std::uint64_t, Planned> planned_;  // a file that failed to copy is taken out
    std::vector<std::uint64_t> files_;       // in the order first shown
};

}  // namespace pd
