/*
 * Checks a queue of integer ids that may be posted from several threads and are handed to a
 * callback on the thread that pumps. The tests cover both ways of draining it: pump delivers what
 * is waiting and returns the count, while pumpUntil keeps delivering until a given id arrives or
 * its time runs out. Callbacks record what they receive, and the expectations compare order,
 * thread and leftovers.
 */
#include "platform/notify/NotificationQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace corvane;
using namespace std::chrono_literals;

TEST(NotificationQueue, PumpDeliversInPostOrderOnTheCallingThread)
{
    NotificationQueue queue;
    for (int id : {32771, 32772, 32772, 32773})
        queue.post(id);
    std::vector<int> got;
    const auto owner = std::this_thread::get_id();
    EXPECT_EQ(queue.pump([&](int id) {
        EXPECT_EQ(std::this_thread::get_id(), owner);
        got.push_back(id);
        if (id == 32773)
            queue.post(1); // posted while delivering: waits for the next pump
    }), 4u);
    // The repeated 32772 must arrive twice, because equal ids are not merged.
    EXPECT_EQ(got, (std::vector<int>{32771, 32772, 32772, 32773}));
    EXPECT_EQ(queue.pending(), 1u);
    EXPECT_EQ(queue.pump([](int) {}), 1u);
    EXPECT_EQ(queue.pump([](int) {}), 0u);
}

// Several workers post numbered ids concurrently: each worker's ids arrive in its own order and none
// is lost, and the end id is delivered after everything that its worker posted before it.
TEST(NotificationQueue, WorkersPostConcurrentlyOrderPerThreadIsKept)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    constexpr int kEnd = 999999;
    NotificationQueue queue;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&queue, t] {
            for (int i = 0; i < kPerThread; ++i)
                queue.post(t * 100000 + i);
        });
    for (auto& w : workers)
        w.join();
    std::thread last([&queue] { queue.post(kEnd); });

    std::vector<int> next(kThreads, 0);
    const auto owner = std::this_thread::get_id();
    bool ended = queue.pumpUntil(kEnd, 5s, [&](int id) {
        EXPECT_EQ(std::this_thread::get_id(), owner);
        if (id == kEnd)
            return;
        // An id holds worker and sequence number: 200017 is item 17 of worker 2. This works while
        // kPerThread stays below 100000, and kEnd must return earlier because it would decode as
        // worker 9.
        int t = id / 100000;
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(id % 100000, next[t]) << "worker " << t;
        ++next[t];
    });
    last.join();
    EXPECT_TRUE(ended);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[t], kPerThread);
}

TEST(NotificationQueue, PumpUntilTimesOutAfterDeliveringWhatCame)
{
    NotificationQueue queue;
    queue.post(5);
    std::vector<int> got;
    // Id 6 has not been posted, so the wait runs out, yet the waiting 5 still reaches the
    // callback.
    EXPECT_FALSE(queue.pumpUntil(6, 20ms, [&](int id) { got.push_back(id); }));
    EXPECT_EQ(got, std::vector<int>{5});

    std::thread late([&queue] {
        std::this_thread::sleep_for(10ms);
        queue.post(6);
    });
    EXPECT_TRUE(queue.pumpUntil(6, 5s, [&](int id) { got.push_back(id); }));
    late.join();
    EXPECT_EQ(got, (std::vector<int>{5, 6}));
}
