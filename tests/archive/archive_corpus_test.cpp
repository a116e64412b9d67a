// The archive fuzzer's corpus, replayed in every build (the sanitizer build
// among them). Seeds named reads-* give their export; broken-* fail with a
// message about the archive; anything else the fuzzer kept must load or fail
// with a message, and never crash.
#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "input/export_file_reader.h"
#include "json/json_document.h"

#include "corpus_files.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace pd {
namespace {

TEST(ArchiveCorpus, EverySeedLoadsOrFailsWithAMessage) {
    const std::vector<test::CorpusFile> files = test::ReadCorpus(QStringLiteral(PARLEYDECK_ZIP_CORPUS));
    ASSERT_FALSE(files.empty());
    for (const auto& [name, bytes] : files) {
        const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        try {
            const auto archive = ConversationArchive::fromTexts(pd::ReadZipExport(view, name));
            EXPECT_FALSE(name.startsWith(u"broken-")) << name.toStdString() << " loaded";
            (void)archive->search(QStringLiteral("the"));
        } catch (const ZipError& e) {
            EXPECT_FALSE(name.startsWith(u"reads-")) << name.toStdString() << ": " << e.what();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("ZIP アーカイブ「") + name + u'」')) << e.what();
        } catch (const Failure& e) {
            // The reader's own failures: the member was read, its text is at fault.
            EXPECT_FALSE(name.startsWith(u"broken-")) << name.toStdString() << ": " << e.what();
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

}  // namespace
}  // namespace pd
