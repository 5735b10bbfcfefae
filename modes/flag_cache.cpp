#include "modes/flag_cache.h"

#include "app/globals.h"
#include "data/country_database.h"
#include "platform/picture_render.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QList>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

quint64 keyOf(int record, const QSize& size)
{
    return (quint64(quint32(record)) << 32) | (quint64(quint16(size.width())) << 16) | quint16(size.height());
}

// Drawn exactly as a picture box draws the stored SVG, then kept as PNG bytes.
QByteArray drawAsPng(const QByteArray& svg, const QSize& box)
{
    if (!svg.left(512).contains("<svg"))
        return {}; // raster flags are scaled quickly by the box itself
    const QImage image = platform::renderPictureImage(svg, box);
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Light compression: decoding must stay well under a millisecond.
    return image.save(&buffer, "PNG", 90) ? png : QByteArray();
}

class FlagCache {
public:
    static FlagCache& instance()
    {
        static FlagCache cache;
        return cache;
    }

    void prepare(const QSize& size)
    {
        CountryDatabase& db = 国家数据库();
        const int current = db.recordNumber();
        QList<Job> wanted;
        bool changed = false;
        for (int r = 1; r <= db.recordCount(); ++r) {
            db.goTo(r);
            const QByteArray bytes = db.readBytes(字段::国旗图片);
            changed = changed || source_.value(r) != bytes;
            source_.insert(r, bytes);
            wanted.append(Job{r, size, bytes, 0});
        }
        db.goTo(current);

        std::lock_guard lock(mutex_);
        if (changed) {
            // Another database: nothing drawn so far belongs to it.
            drawn_.clear();
            ++epoch_;
        }
        jobs_.clear();
        for (Job& job : wanted) {
            job.epoch = epoch_;
            if (!drawn_.contains(keyOf(job.record, size)))
                jobs_.append(job);
        }
        // The biggest files are the slow ones: draw them first.
        std::stable_sort(jobs_.begin(), jobs_.end(),
                         [](const Job& a, const Job& b) { return a.bytes.size() > b.bytes.size(); });
        stopping_ = false;
        if (!worker_.joinable() && !jobs_.isEmpty())
            worker_ = std::thread([this] { work(); });
        wake_.notify_one();
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (worker_.joinable())
            worker_.join();
    }

    bool prepared()
    {
        std::lock_guard lock(mutex_);
        return jobs_.isEmpty() && !busy_;
    }

    QByteArray flagFor(int record, const QSize& size)
    {
        CountryDatabase& db = 国家数据库();
        db.goTo(record);
        {
            std::lock_guard lock(mutex_);
            const auto found = drawn_.constFind(keyOf(record, size));
            if (found != drawn_.constEnd())
                return *found;
        }
        return db.readBytes(字段::国旗图片);
    }

    ~FlagCache() { stop(); }

private:
    struct Job {
        int record;
        QSize size;
        QByteArray bytes;
        int epoch;
    };

    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.isEmpty(); });
                if (stopping_)
                    return;
                job = jobs_.takeFirst();
                busy_ = true;
            }
            const QByteArray png = drawAsPng(job.bytes, job.size);
            std::lock_guard lock(mutex_);
            busy_ = false;
            if (job.epoch == epoch_ && !png.isEmpty())
                drawn_.insert(keyOf(job.record, job.size), png);
        }
    }

    QHash<int, QByteArray> source_; // GUI thread: the stored flags the drawings were made from
    std::mutex mutex_;
    std::condition_variable wake_;
    QList<Job> jobs_;
    QHash<quint64, QByteArray> drawn_;
    int epoch_ = 0;
    bool stopping_ = false;
    bool busy_ = false;
    std::thread worker_;
};

} // namespace

namespace modes {

void prepareFlags(const QSize& pixelSize)
{
    FlagCache::instance().prepare(pixelSize);
}

bool flagsPrepared()
{
    return FlagCache::instance().prepared();
}

void stopPreparingFlags()
{
    FlagCache::instance().stop();
}

QByteArray flagFor(int record, const QSize& pixelSize)
{
    return FlagCache::instance().flagFor(record, pixelSize);
}

} // namespace modes
