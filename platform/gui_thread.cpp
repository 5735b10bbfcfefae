#include "platform/gui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {
namespace {
std::mutex workersMutex;
std::condition_variable workersDone;
int runningWorkers = 0;
} // namespace

void startWorker(std::function<void()> job)
{
    {
        std::lock_guard lock(workersMutex);
        ++runningWorkers;
    }
    std::thread([job = std::move(job)] {
        job();
        std::lock_guard lock(workersMutex);
        --runningWorkers;
        workersDone.notify_all();
    }).detach();
}

void postToGui(std::function<void()> fn)
{
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void finishWorkers()
{
    {
        std::unique_lock lock(workersMutex);
        workersDone.wait(lock, [] { return runningWorkers == 0; });
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

bool finishWorkers(std::chrono::milliseconds limit)
{
    {
        std::unique_lock lock(workersMutex);
        if (!workersDone.wait_for(lock, limit, [] { return runningWorkers == 0; }))
            return false;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return true;
}

} // namespace platform
