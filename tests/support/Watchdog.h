#pragma once
// Ends the test program when a stretch of a test has not finished within its
// bound, so that a hang fails the test with its name instead of stalling the
// run until the runner's own timeout.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class Watchdog {
public:
    Watchdog(std::string what, std::chrono::seconds bound)
        : m_what(std::move(what)), m_thread([this, bound] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_cv.wait_for(lock, bound, [this] { return m_done; })) return;
              std::fprintf(stderr, "Watchdog: %s did not finish within %lld s\n", m_what.c_str(),
                           static_cast<long long>(bound.count()));
              std::fflush(stderr);
              std::abort();
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;
};

}  // namespace testsupport
