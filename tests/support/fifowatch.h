// Watches a named pipe while a call that must never wait on it runs. Should
// the call still be running after a generous grace, something waits on the
// pipe: the watch notes it and lets the waiting reader go on, by opening
// the pipe for writing and closing it again as often as needed, so that a
// faulty build fails its test instead of holding the suite for ever.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FifoWatch
{
public:
    explicit FifoWatch(std::string path, std::chrono::seconds grace = std::chrono::seconds(20))
        : m_path(std::move(path)), m_thread([this, grace] { Watch(grace); })
    {
    }
    ~FifoWatch() { Done(); }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    // The watched call has ended; stops the watch.
    void Done()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Whether a reader had to be let go: the call waited on the pipe.
    bool Released()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_released;
    }

private:
    void Watch(std::chrono::seconds grace)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_changed.wait_for(lock, grace, [this] { return m_done; }))
            return;
        while (!m_done)
        {
            // Succeeds only while a reader has the pipe open.
            const int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
            {
                m_released = true;
                close(fd);
            }
            m_changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
        }
    }

    std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_released = false;
    std::thread m_thread; // last: started once the members above exist
};
