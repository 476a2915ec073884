// The thread that runs waiting work in order: what its end does with work not done yet.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

#include "platform/services/detail/SerialQueue.h"

using services::detail::SerialQueue;

namespace {

TEST(SerialQueueTest, JobsRunInOrderAndTheEndRunsOrDropsWhatIsLeft) {
    for (auto atEnd : {SerialQueue::AtEnd::RunPending, SerialQueue::AtEnd::DropPending}) {
        std::promise<void> open;
        std::shared_future<void> gate = open.get_future().share();
        auto ran = std::make_shared<std::vector<int>>();
        {
            SerialQueue queue(atEnd);
            queue.async([gate] { gate.wait(); });
            for (int i = 1; i <= 3; ++i)
                queue.async([ran, i] { ran->push_back(i); });
            if (atEnd == SerialQueue::AtEnd::RunPending)
                open.set_value();
            // With DropPending the first job is still waiting here: the end does not wait for it.
        }
        if (atEnd == SerialQueue::AtEnd::RunPending) {
            EXPECT_EQ(*ran, (std::vector<int>{1, 2, 3}));
        } else {
            open.set_value();
            EXPECT_TRUE(ran->empty());
        }
    }
}

TEST(SerialQueueTest, FlushWaitsForEveryJobQueuedBefore) {
    SerialQueue queue(SerialQueue::AtEnd::DropPending);
    std::atomic<int> count{0};
    for (int i = 0; i < 50; ++i)
        queue.async([&count] { ++count; });
    queue.flush();
    EXPECT_EQ(count.load(), 50);
    // A job that flushes its own queue does not wait for itself.
    queue.async([&queue, &count] {
        queue.flush();
        ++count;
    });
    queue.flush();
    EXPECT_EQ(count.load(), 51);
}

} // namespace
