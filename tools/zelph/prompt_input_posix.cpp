#include "tools/zelph/prompt_input.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace zelph {
namespace {

// Written by the signal handler: only a lock-free atomic may be.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction previous;

void OnInterrupt(int)
{
    interrupted.store(true, std::memory_order_relaxed);
}

// Bytes read past the last line handed out.
std::string pending;

// Waits until standard input can be read: false when Ctrl-C comes first, also
// when it came just before the wait. SIGINT stays blocked from the test of the
// flag until ppoll unblocks it atomically, so it can't slip in between.
bool WaitForInput()
{
    sigset_t interrupt, previousMask;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &previousMask);
    // Other failures of the wait are left to the read that follows.
    while (!Interrupted()) {
        pollfd input = {0, POLLIN, 0};
        if (::ppoll(&input, 1, nullptr, &previousMask) >= 0 || errno != EINTR)
            break;
    }
    const bool interrupted = Interrupted();
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    return !interrupted;
}

} // namespace

InterruptCatcher::InterruptCatcher()
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a waiting read returns with EINTR
    sigaction(SIGINT, &action, &previous);
}

InterruptCatcher::~InterruptCatcher()
{
    sigaction(SIGINT, &previous, nullptr);
}

bool Interrupted()
{
    return interrupted.load(std::memory_order_relaxed);
}

void ClearInterrupt()
{
    interrupted.store(false, std::memory_order_relaxed);
}

LineRead ReadPromptLine(std::string& line)
{
    for (;;) {
        std::size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line.assign(pending, 0, end);
            pending.erase(0, end + 1);
            return LineRead::kLine;
        }
        if (!WaitForInput()) {
            pending.clear();
            return LineRead::kInterrupted;
        }
        char buffer[4096];
        ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (!pending.empty()) {
            line.swap(pending);  // the last line, without a line feed
            pending.clear();
            return LineRead::kLine;
        } else {
            return LineRead::kEnd;
        }
    }
}

} // namespace zelph
