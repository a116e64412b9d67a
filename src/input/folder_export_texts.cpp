#include "input/folder_export_texts.h"

#include "base/failure.h"
#include "input/export_layout.h"
#include "input/plain_file_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace pd {

namespace {

std::optional<std::vector<std::string>> ReadManifest(const QString& path) {
    QFile file(path);
    constexpr auto kMaxBytes = static_cast<qint64>(export_layout::kMaxManifestBytes);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) return std::nullopt;
    const QByteArray text = file.read(kMaxBytes + 1);
    return export_layout::ManifestFiles(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

// Whether `path` lies in the folder whose canonical path is `root`, links
// followed: a link out of the export's folder reads nothing there.
bool LiesInside(const QString& path, const QString& root) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && canonical.startsWith(root + u'/');
}

}  // namespace

ExportTexts ReadExportFolder(const QString& folder, const QString& openedPath) {
    // The folder's own files, by name so that the choice is the same
    // wherever the folder was unpacked.
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(entries.size()));
    for (const QString& entry : entries) names.push_back(QFile::encodeName(entry).toStdString());

    if (!export_layout::FindExportFolder(names)) {
        if (openedPath == folder) RefuseNonFile(openedPath, S_IFDIR);  // as any folder that holds no export
        throw FileOpenError(openedPath, QStringLiteral("同じフォルダーに %1 も番号付きの会話ファイルもありません")
                                            .arg(export_layout::NameText(export_layout::kSingleName)));
    }
    const QDir dir(folder);
    const QString manifestPath = dir.filePath(export_layout::NameText(export_layout::kManifestName));
    const std::optional<std::vector<std::string>> manifestFiles =
        QFileInfo::exists(manifestPath) ? ReadManifest(manifestPath) : std::nullopt;

    // A manifest may name files in subfolders, which the listing above
    // leaves out: they count as present when they exist.
    std::vector<std::string> present = names;
    if (manifestFiles) {
        for (const std::string& listed : *manifestFiles)
            if (QFileInfo(dir.filePath(QFile::decodeName(listed.c_str()))).isFile()) present.push_back(listed);
    }
    export_layout::ConversationFiles files;
    try {
        files = export_layout::ChooseConversationFiles(present, std::string(), manifestFiles);
    } catch (const export_layout::LayoutProblem& problem) {
        throw FileOpenError(openedPath, problem.text);
    }

    const QString root = QFileInfo(folder).canonicalFilePath();
    ExportTexts texts;
    texts.split = files.split;
    texts.texts.reserve(files.names.size());
    for (const std::string& name : files.names) {
        const QString path = dir.filePath(QFile::decodeName(name.c_str()));
        if (!LiesInside(path, root))
            throw FileOpenError(
                openedPath,
                QStringLiteral("「%1」はエクスポートのフォルダーの外を指しています。このエクスポートは読みません")
                    .arg(path));
        texts.texts.push_back({ReadPlainFile(path), path, FileLabel(path)});
    }
    return texts;
}

}  // namespace pd
