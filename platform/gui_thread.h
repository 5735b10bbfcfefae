#pragma once
// Short worker threads and the hand-off of their changes to the GUI thread, which owns
// every widget.
#include <chrono>
#include <functional>

namespace platform {

// Starts a detached worker thread running job; nobody waits for it.
void startWorker(std::function<void()> job);
// Queues fn to run on the GUI thread when it next processes events.
void postToGui(std::function<void()> fn);
// Tests: blocks until every worker started so far has finished, then runs what they posted.
void finishWorkers();
// The same with a bound: false when some worker was still running after limit.
bool finishWorkers(std::chrono::milliseconds limit);

} // namespace platform
