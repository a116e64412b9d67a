#include "input/zip_export_texts.h"

#include "base/failure.h"
#include "base/page_warmer.h"
#include "base/thread_policy.h"
#include "base/two_cores.h"
#include "input/export_layout.h"
#include "input/zip_member_reader.h"

#include <string_view>
#include <unordered_map>

namespace pd {

namespace {

PaddedText ReadSelectedMember(ZipMemberReader& reader) {
    // Inflated straight into the text's own buffer.
    const auto size = static_cast<std::size_t>(reader.size());
    PaddedText text(size);
    {
        // The inflater writes the whole member in one call and reports no
        // progress: the warmer runs from the front to the end, and where the
        // inflater passes it, it finds the pages there and moves on.
        PageWarmer warmer(text.data(), size, size);
        reader.readInto(text.data());
    }
    text.setSize(size);
    return text;
}

}  // namespace

ExportTexts ReadZipTexts(ZipMemberReader& reader, const QString& zipPath) {
    const std::vector<std::string>& names = reader.names();
    const std::optional<std::string> folder = export_layout::FindExportFolder(names);
    if (!folder)
        throw ZipError(zipPath, QStringLiteral("に %1 がありません。エクスポートの ZIP ファイルを選んでください")
                                    .arg(export_layout::NameText(export_layout::kSingleName)));
    // The first member of a name stands for it, as it would when unpacked
    // over the others.
    std::unordered_map<std::string_view, std::uint64_t> indexOf;
    for (std::size_t i = 0; i < names.size(); ++i) indexOf.emplace(names[i], i);

    std::optional<std::vector<std::string>> manifestFiles;
    const auto manifest = indexOf.find(*folder + std::string(export_layout::kManifestName));
    if (manifest != indexOf.end()) {
        reader.select(manifest->second);
        if (reader.size() <= export_layout::kMaxManifestBytes) {
            const PaddedText text = ReadSelectedMember(reader);
            manifestFiles = export_layout::ManifestFiles(std::string_view(text.data(), text.size()));
        }
    }
    export_layout::ConversationFiles files;
    try {
        files = export_layout::ChooseConversationFiles(names, *folder, manifestFiles);
    } catch (const export_layout::LayoutProblem& problem) {
        throw ZipError(zipPath, QStringLiteral("を読めません: %1").arg(problem.text));
    }

    ExportTexts texts;
    texts.split = files.split;
    texts.texts.reserve(files.names.size());
    auto add = [&](PaddedText text, const std::string& name) {
        texts.texts.push_back({std::move(text), zipPath, ZipMemberLabel(zipPath, export_layout::NameText(name))});
    };
    if (files.names.size() == 1) {
        reader.select(indexOf.at(files.names.front()));
        add(ReadSelectedMember(reader), files.names.front());
        return texts;
    }
    // Numbered files, two at a time: their stored bytes are read out of
    // the zip file one after the other, then inflated on two cores, each
    // checking its own CRC.
    for (std::size_t k = 0; k < files.names.size(); k += 2) {
        const bool pair = k + 1 < files.names.size();
        reader.select(indexOf.at(files.names[k]));
        const TakenMember first = reader.take();
        std::optional<TakenMember> second;
        if (pair) {
            reader.select(indexOf.at(files.names[k + 1]));
            second = reader.take();
        }
        PaddedText firstText(static_cast<std::size_t>(first.size()));
        PaddedText secondText(pair ? static_cast<std::size_t>(second->size()) : 0);
        RunOnTwoCores(
            pair && first.size() + second->size() >= thread_policy::kMemberCrcBytes,
            [&] { first.inflateInto(firstText.data(), !pair); },
            [&] {
                if (pair) second->inflateInto(secondText.data(), false);
            });
        firstText.setSize(static_cast<std::size_t>(first.size()));
        add(std::move(firstText), files.names[k]);
        if (pair) {
            secondText.setSize(static_cast<std::size_t>(second->size()));
            add(std::move(secondText), files.names[k + 1]);
        }
    }
    return texts;
}

}  // namespace pd
