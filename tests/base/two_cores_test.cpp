// Work on two cores: both functions run, whether on a second thread, on this
// one because a thread is not worth it, or because none can be started; and
// the same failure comes out every way. The same holds for a background
// task, whose work without a thread runs at wait().
#include "base/two_cores.h"
#include "base/background_task.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pd {
namespace {

struct TwoCoresCase {
    const char* name;
    bool worthAThread;
    bool threadsRefused;
};

using test::PrintTo;

const std::vector<TwoCoresCase> kWays = {
    {"second_thread", true, false},
    {"not_worth_a_thread", false, false},
    {"thread_refused", true, true},
    {"not_worth_and_refused", false, true},
};

class TwoCores : public testing::TestWithParam<TwoCoresCase> {
protected:
    void SetUp() override { RefuseThreadsForTesting(GetParam().threadsRefused); }
    void TearDown() override { RefuseThreadsForTesting(false); }

    // Whether `second` ran on a thread of its own.
    bool onASecondThread() const { return GetParam().worthAThread && !GetParam().threadsRefused; }
};

struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The message of what RunOnTwoCores threw, or "" when it returned.
template <class First, class Second>
std::string FailureOf(bool worthAThread, First first, Second second) {
    try {
        RunOnTwoCores(worthAThread, first, second);
    } catch (const Failed& e) {
        return e.what();
    }
    return {};
}

TEST_P(TwoCores, RunsBothFunctions) {
    const std::thread::id here = std::this_thread::get_id();
    std::atomic<int> firstRuns = 0;
    std::atomic<int> secondRuns = 0;
    std::thread::id firstOn;
    std::thread::id secondOn;
    RunOnTwoCores(
        GetParam().worthAThread,
        [&] {
            ++firstRuns;
            firstOn = std::this_thread::get_id();
        },
        [&] {
            ++secondRuns;
            secondOn = std::this_thread::get_id();
        });
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 1);
    EXPECT_EQ(firstOn, here);
    EXPECT_EQ(secondOn != here, onASecondThread());
}

TEST_P(TwoCores, TheFirstFailureWinsWhenBothFail) {
    const bool worth = GetParam().worthAThread;
    EXPECT_EQ(FailureOf(
                  worth, [] { throw Failed("first"); }, [] { throw Failed("second"); }),
              "first");
    // Also when the second fails long before the first does.
    std::atomic<bool> secondFailed = false;
    EXPECT_EQ(FailureOf(
                  worth,
                  [&] {
                      while (onASecondThread() && !secondFailed) std::this_thread::yield();
                      throw Failed("first");
                  },
                  [&] {
                      secondFailed = true;
                      throw Failed("second");
                  }),
              "first");
}

TEST_P(TwoCores, EitherFailureAloneComesOut) {
    const bool worth = GetParam().worthAThread;
    EXPECT_EQ(FailureOf(
                  worth, [] { throw Failed("first"); }, [] {}),
              "first");
    EXPECT_EQ(FailureOf(
                  worth, [] {}, [] { throw Failed("second"); }),
              "second");
    EXPECT_EQ(FailureOf(
                  worth, [] {}, [] {}),
              "");
}

TEST_P(TwoCores, ABackgroundTaskRunsItsWorkOnceOnItsThreadOrAtWait) {
    const std::thread::id here = std::this_thread::get_id();
    std::atomic<int> runs = 0;
    std::thread::id ranOn;
    BackgroundTask task;
    task.start(GetParam().worthAThread, [&] {
        ++runs;
        ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(task.onAnotherThread(), onASecondThread());
    if (!onASecondThread()) {
        EXPECT_EQ(runs, 0);  // it waits for wait()
    }
    task.wait();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn != here, onASecondThread());
    EXPECT_FALSE(task.onAnotherThread());
    task.wait();  // nothing is pending any more
    EXPECT_EQ(runs, 1);

    // The task takes work again once it has waited.
    task.start(GetParam().worthAThread, [&] { ++runs; });
    task.wait();
    EXPECT_EQ(runs, 2);
}

TEST_P(TwoCores, ABackgroundTasksWaitThrowsWhatItsWorkThrew) {
    BackgroundTask task;
    task.start(GetParam().worthAThread, [] { throw std::runtime_error("work"); });
    EXPECT_THROW(task.wait(), std::runtime_error);
    EXPECT_NO_THROW(task.wait());
}

TEST_P(TwoCores, ABackgroundTaskEndingUnwaitedJoinsItsThreadOrDropsItsWork) {
    std::atomic<int> runs = 0;
    {
        BackgroundTask task;
        task.start(GetParam().worthAThread, [&] {
            ++runs;
            throw std::runtime_error("dropped");
        });
    }
    EXPECT_EQ(runs, onASecondThread() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, TwoCores, testing::ValuesIn(kWays), test::CaseName());

class ThreadStart : public testing::Test {
protected:
    void TearDown() override { RefuseThreadsForTesting(false); }
};

TEST_F(ThreadStart, StartsTheWorkUnlessThreadsAreRefused) {
    std::atomic<int> runs = 0;
    std::optional<std::thread> started = TryStartThread([&] { ++runs; });
    ASSERT_TRUE(started.has_value());
    started->join();
    EXPECT_EQ(runs, 1);

    RefuseThreadsForTesting(true);
    EXPECT_FALSE(TryStartThread([&] { ++runs; }).has_value());
    RefuseThreadsForTesting(false);
    started = TryStartThread([&] { ++runs; });
    ASSERT_TRUE(started.has_value());
    started->join();
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace pd
