// A released archive is gone, its file's mapping with it, by the time its
// release ends, whether a second thread freed it or none could be started.
#include "archive/archive_release.h"

#include "base/two_cores.h"

#include "changed_file.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <memory>

namespace pd {
namespace {

// Whether the process maps `path`.
bool Mapped(const QString& path) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return QString::fromUtf8(maps.readAll()).contains(path);
}

struct ReleaseCase {
    const char* name;
    bool threadsRefused;
};

using test::PrintTo;

class ArchiveReleaseTest : public testing::TestWithParam<ReleaseCase> {
protected:
    void TearDown() override { RefuseThreadsForTesting(false); }
};

TEST_P(ArchiveReleaseTest, FreesTheArchiveBeforeItEnds) {
    const test::ScratchFile file(R"([{"title":"one"},{"title":"two"}])");
    std::unique_ptr<ConversationArchive> archive = ConversationArchive::load(file.path());
    ASSERT_EQ(archive->records().size(), 2u);
    ASSERT_TRUE(Mapped(file.path()));

    RefuseThreadsForTesting(GetParam().threadsRefused);
    { const ArchiveRelease release(std::move(archive)); }
    EXPECT_FALSE(Mapped(file.path()));
}

INSTANTIATE_TEST_SUITE_P(Threads, ArchiveReleaseTest,
                         testing::Values(ReleaseCase{"OnASecondThread", false}, ReleaseCase{"Here", true}),
                         test::CaseName());

}  // namespace
}  // namespace pd
