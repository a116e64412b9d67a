// What an export into a folder again decides from the pages' records: which
// version a page shows, its name, and whether it is written.

#include "exporter/update_plan.h"
#include "exporter/body_hash.h"
#include "exporter/page_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pd {
namespace {

constexpr double kPlanDay = 1709640000;  // 2024-03-05
const QString kExtension = QStringLiteral(".md");
const QString kIndex = QStringLiteral("index.md");
constexpr std::string_view kMakeUp = "pages 1 markdown current";

PageRecord Record(const char* id, const char* title, double created, double updated, int nodes) {
    PageRecord r;
    r.id = QString::fromLatin1(id);
    r.title = QString::fromLatin1(title);
    r.createTime = created;
    r.updateTime = updated;
    r.nodes = nodes;
    return r;
}

// The known pages as a first plan of them would leave them on disk.
std::vector<KnownPage> Written(const std::vector<PageRecord>& records) {
    std::vector<IncomingConversation> incoming;
    for (std::size_t i = 0; i < records.size(); ++i) incoming.push_back({records[i], i});
    std::vector<KnownPage> known;
    for (const PlannedPage& page : PlanUpdate({}, incoming, {}, {}, kExtension, kIndex, kMakeUp))
        known.push_back({page.fileName, page.record});
    return known;
}

struct PlanRow {
    const char* name;
    std::vector<PageRecord> onDisk;
    std::vector<PageRecord> input;
    QStringList otherFiles;  // in the folder besides the pages
    QSet<QString> edited;
    // Per page, in the index's order: file name, action, the update time
    // of the version shown, and whether the input holds it.
    struct Want {
        const char* fileName;
        PlannedPage::Action action;
        double updated;
        bool held;
    };
    std::vector<Want> want;
};

using A = PlannedPage::Action;
const PageRecord kOld = Record("a1", "Plan", kPlanDay, kPlanDay + 10, 2);
const PageRecord kNew = Record("a1", "Plan", kPlanDay, kPlanDay + 20, 3);
const PageRecord kRicher = Record("a1", "Plan", kPlanDay, kPlanDay + 10, 5);
const PageRecord kRetitled = Record("a1", "Plan B", kPlanDay, kPlanDay + 20, 3);
const PageRecord kOther = Record("b2", "Plan", kPlanDay + 60, kPlanDay + 70, 2);
const PageRecord kLater = Record("c3", "Later", kPlanDay + 3600, kPlanDay + 3600, 2);

const PlanRow kRows[] = {
    {"SameInputWritesNothing",
     {kOld, kLater},
     {kOld, kLater},
     {},
     {},
     {{"2024-03-05 Later.md", A::Keep, kPlanDay + 3600, true}, {"2024-03-05 Plan.md", A::Keep, kPlanDay + 10, true}}},
    {"NewerVersionWritten", {kOld}, {kNew}, {}, {}, {{"2024-03-05 Plan.md", A::Write, kPlanDay + 20, true}}},
    {"OlderVersionNeverWritten", {kNew}, {kOld}, {}, {}, {{"2024-03-05 Plan.md", A::Keep, kPlanDay + 20, true}}},
    {"SameTimeMoreNodesWins", {kOld}, {kRicher}, {}, {}, {{"2024-03-05 Plan.md", A::Write, kPlanDay + 10, true}}},
    {"SameTimeFewerNodesLoses", {kRicher}, {kOld}, {}, {}, {{"2024-03-05 Plan.md", A::Keep, kPlanDay + 10, true}}},
    {"RetitledRenamed", {kOld}, {kRetitled}, {}, {}, {{"2024-03-05 Plan B.md", A::Write, kPlanDay + 20, true}}},
    {"EditedKeepsItsName",
     {kOld},
     {kRetitled},
     {},
     {QStringLiteral("a1")},
     {{"2024-03-05 Plan.md", A::Write, kPlanDay + 20, true}}},
    // The new one takes a name with a piece of its id; the old keeps its own.
    {"TakenNameGetsIdPiece",
     {kOld},
     {kOther},
     {},
     {},
     {{"2024-03-05 Plan b2.md", A::Write, kPlanDay + 70, true},
      {"2024-03-05 Plan.md", A::Relink, kPlanDay + 10, false}}},
    // Whichever comes first keeps the plain name.
    {"TakenTheOtherWay",
     {kOther},
     {kOld},
     {},
     {},
     {{"2024-03-05 Plan.md", A::Relink, kPlanDay + 70, false},
      {"2024-03-05 Plan a1.md", A::Write, kPlanDay + 10, true}}},
    // Two new ones of one name in one input: named in time order, not the input's.
    {"TwoNewOfOneName",
     {},
     {kOther, kOld},
     {},
     {},
     {{"2024-03-05 Plan b2.md", A::Write, kPlanDay + 70, true}, {"2024-03-05 Plan.md", A::Write, kPlanDay + 10, true}}},
    {"UsersOwnFileNotTaken",
     {},
     {kOld},
     {QStringLiteral("2024-03-05 PLAN.md")},
     {},
     {{"2024-03-05 Plan a1.md", A::Write, kPlanDay + 10, true}}},
    // A page between two others whose neighbour is new has its links redone.
    {"MissingPageRelinked",
     {kOld},
     {kLater},
     {},
     {},
     {{"2024-03-05 Later.md", A::Write, kPlanDay + 3600, true},
      {"2024-03-05 Plan.md", A::Relink, kPlanDay + 10, false}}},
};

class PlanUpdateTable : public ::testing::TestWithParam<PlanRow> {};

TEST_P(PlanUpdateTable, DecidesVersionNameAndAction) {
    const PlanRow& row = GetParam();
    const std::vector<KnownPage> known = Written(row.onDisk);
    QStringList taken = row.otherFiles;
    for (const KnownPage& page : known) taken.append(page.fileName);
    std::vector<IncomingConversation> incoming;
    for (std::size_t i = 0; i < row.input.size(); ++i) incoming.push_back({row.input[i], i});
    const std::vector<PlannedPage> plan = PlanUpdate(known, incoming, taken, row.edited, kExtension, kIndex, kMakeUp);
    ASSERT_EQ(plan.size(), row.want.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan[i].fileName.toStdString(), row.want[i].fileName);
        EXPECT_EQ(plan[i].action, row.want[i].action);
        EXPECT_EQ(plan[i].record.updateTime, row.want[i].updated);
        EXPECT_EQ(plan[i].held, row.want[i].held);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PlanUpdateTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<PlanRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pd
