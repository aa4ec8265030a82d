#pragma once
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace vordal::test {

// One thread's work: round is 0, 1, 2, ...; false when the round failed.
using Round = std::function<bool(int round)>;

// Runs each worker on its own thread, round after round, until every worker
// has done at least minRounds. No thread stops while another still has rounds
// to do, so the rounds overlap however the threads are scheduled, and a small
// minRounds is enough. Returns the number of failed rounds.
inline int RunRoundsTogether(const std::vector<Round>& workers, int minRounds)
{
    std::atomic<int> unfinished{static_cast<int>(workers.size())};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    threads.reserve(workers.size());
    for (const Round& work : workers) {
        threads.emplace_back([&, work] {
            for (int round = 0; round < minRounds || unfinished.load() > 0; ++round) {
                if (!work(round)) ++failures;
                if (round + 1 == minRounds) --unfinished;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    return failures.load();
}

}  // namespace vordal::test
