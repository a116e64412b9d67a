// The archive path as a whole: libzip's reading of the container, inflation
// into the reader's buffer, the CRC check and the reader, then every
// conversation shown and a search. The member's text ends right before a
// page that may not be touched; AddressSanitizer watches the rest.
#include "archive/conversation_archive.h"
#include "base/failure.h"
#include "input/export_file_reader.h"
#include "view/conversation_view.h"
#include "view/node_details.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<pd::ConversationArchive> archive;
    try {
        archive = pd::ConversationArchive::fromTexts(pd::ReadZipExport(bytes, QStringLiteral("fuzz.zip")));
    } catch (const pd::Failure& e) {
        if (e.message().isEmpty()) std::abort();
        return 0;
    } catch (const std::bad_alloc&) {
        // A header may ask for more than the fuzzer's memory limit; the
        // program reports that as not enough memory.
        return 0;
    }
    for (int i = 0; i < static_cast<int>(archive->elementCount()); ++i) {
        const pd::ConversationView view = pd::BuildConversationView(archive.get(), i);
        for (const auto& node : view.nodes) (void)pd::NodeDetails(node.data);
    }
    if (archive->search(QString()).size() != archive->records().size()) std::abort();
    (void)archive->search(QStringLiteral("a"));
    return 0;
}
