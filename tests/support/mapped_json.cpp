/*
 * Opens a file, maps it at the size fstat reports and hands the mapping to the parser. The EXPECT
 * checks let the function run on, so a failed mapping ends in null.
 */
#include "mapped_json.h"

#include "base/padded_text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace pd::test {

std::unique_ptr<JsonDocument> ParseMapped(const QString& path) {
    const int fd = open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path.toStdString();
    struct stat st {};
    EXPECT_EQ(fstat(fd, &st), 0);
    std::optional<PaddedText> text = PaddedText::mapFile(fd, static_cast<std::size_t>(st.st_size));
    // A mapping stays valid after its descriptor is closed.
    close(fd);
    EXPECT_TRUE(text) << "not mapped: " << path.toStdString();
    if (!text) return nullptr;
    return JsonDocument::fromText(std::move(*text));
}

}  // namespace pd::test
