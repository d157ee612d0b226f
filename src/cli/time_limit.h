// Runs a query on a thread of its own and waits for it at most a given time, so that a system
// query that never answers cannot hang the console tool.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace rigmeter {

inline constexpr std::chrono::seconds kQueryTimeLimit{20};

template <typename T>
struct TimedAnswer {
    std::optional<T> value;  // none when the query raised or ran out of time
    bool timedOut = false;
    std::exception_ptr error;  // what the query raised
};

// The answer of `query`, or timedOut when it took longer than `limit`. A query that answers in time
// has its thread joined, so the thread has ended, its thread-local storage released, before the
// caller starts the next one: the thread library of this build may hand a thread that is still
// ending to a new one. A query that runs out of time is left to finish on its own thread; it owns
// its shared state, so it touches nothing of the caller's afterwards. The query must therefore
// capture nothing by reference.
template <typename T>
TimedAnswer<T> RunWithTimeLimit(std::function<T()> query, std::chrono::milliseconds limit) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        TimedAnswer<T> answer;
    };
    auto shared = std::make_shared<Shared>();
    std::thread worker([shared, query = std::move(query)] {
        TimedAnswer<T> answer;
        try {
            answer.value = query();
        } catch (...) {
            answer.error = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->answer = std::move(answer);
        shared->finished = true;
        shared->done.notify_all();
    });
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (!shared->done.wait_for(lock, limit, [&] { return shared->finished; })) {
        lock.unlock();
        worker.detach();
        TimedAnswer<T> late;
        late.timedOut = true;
        return late;
    }
    TimedAnswer<T> answer = std::move(shared->answer);
    lock.unlock();
    worker.join();  // it has only its return left to do
    return answer;
}

}  // namespace rigmeter
