#pragma once
// Runs independent jobs (whole program runs, mostly) on as many threads as the machine
// has cores, so a test that plays every level takes the time of its share of them.

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace RoadguardTest {

// Returns when every job has run; a job must not touch another's state.
inline void RunAll(const std::vector<std::function<void()>>& jobs) {
    std::atomic<std::size_t> next{0};
    const unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(),
                                                             static_cast<unsigned>(jobs.size())));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < jobs.size(); i = next++)
                jobs[i]();
        });
    }
    for (std::thread& t : threads)
        t.join();
}

}  // namespace RoadguardTest
