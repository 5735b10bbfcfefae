#include "data/country_database.h"

#include "data/database_content.h"
#include "data/database_format.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <sqlite3.h>

#include <vector>

namespace {

enum class Field { ChineseName, EnglishName, Flag, Anthem, Notes, Code, Lookalike, OtherNames, Pinyin,
                   Continent, CapitalLatitude, CapitalLongitude, Area, Unknown };

Field fieldOf(const QString& name)
{
    if (name == 字段::中文名) return Field::ChineseName;
    if (name == 字段::英文名) return Field::EnglishName;
    if (name == 字段::国旗图片) return Field::Flag;
    if (name == 字段::国歌) return Field::Anthem;
    if (name == 字段::备注信息) return Field::Notes;
    if (name == 字段::代码) return Field::Code;
    if (name == 字段::相似国旗) return Field::Lookalike;
    if (name == 字段::其他名称) return Field::OtherNames;
    if (name == 字段::拼音) return Field::Pinyin;
    if (name == 字段::大洲) return Field::Continent;
    if (name == 字段::首都纬度) return Field::CapitalLatitude;
    if (name == 字段::首都经度) return Field::CapitalLongitude;
    if (name == 字段::面积) return Field::Area;
    return Field::Unknown;
}

// Where the map marks a country.
struct Place {
    QString continent;
    double latitude = 0, longitude = 0, areaKm2 = 0;
};

struct Record {
    QString code, zh, en, notes;
    int lookalike = 0;
    QString pinyin;
    QStringList otherNames;
    Place place;
};

QString columnText(sqlite3_stmt* s, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(s, column));
}

QByteArray columnBlob(sqlite3_stmt* s, int column)
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
    return QByteArray(bytes, sqlite3_column_bytes(s, column));
}

// Reasons for refusing to open; thrown out of the checks below, caught in open().
struct OpenError {
    QString reason;
};

} // namespace

struct CountryDatabase::Impl {
    sqlite3* main = nullptr;   // data.EDB
    sqlite3* media = nullptr;  // data.EDT
    sqlite3_stmt* flagQuery = nullptr;
    sqlite3_stmt* anthemQuery = nullptr;
    QString alias;
    // The texts of 195 countries are a few hundred KB: held in memory, a walk through the
    // list costs nothing. Flags and anthems stay on disk until asked for.
    std::vector<Record> records;
    int position = 0;  // 1..n, n + 1 past the end
    // Every query runs under a time budget (SQLite's progress handler), so a crafted file
    // cannot make the game hang: an open as a whole, and each flag or anthem read, get
    // maxWorkMilliseconds.
    mutable QElapsedTimer workStarted;
    // Which flags and anthems have been read once and matched their digests.
    mutable std::vector<bool> flagChecked, anthemChecked;

    ~Impl() { release(); }

    void release()
    {
        sqlite3_finalize(flagQuery);
        sqlite3_finalize(anthemQuery);
        sqlite3_close(main);
        sqlite3_close(media);
        flagQuery = anthemQuery = nullptr;
        main = media = nullptr;
        records.clear();
        flagChecked.clear();
        anthemChecked.clear();
        alias.clear();
        position = 0;
    }

    bool isOpen() const { return main != nullptr; }
    int count() const { return int(records.size()); }
    const Record* current() const
    {
        return position >= 1 && position <= count() ? &records[size_t(position - 1)] : nullptr;
    }

    void startWork() const { workStarted.start(); }
    static int workExceeded(void* self)
    {
        return static_cast<Impl*>(self)->workStarted.elapsed() > database_format::maxWorkMilliseconds;
    }

    void openFile(const QString& path, int maxValueBytes, sqlite3** db);
    void checkSchema(sqlite3* db, const char* createSql, const QString& file);
    void checkContent(sqlite3* db, database_content::File which, const QByteArray& recordedHash,
                      const QString& file);
    sqlite3_stmt* prepare(sqlite3* db, const char* sql, const QString& file);
    void checkIntact(sqlite3* db, const QString& path);
    void checkStructure(sqlite3* db, const QString& file);
    void readMain(const QString& file, const QString& password, QString* buildId);
    void readOtherNames(const QString& file);
    void readPlaces(const QString& file);
    void readMedia(const QString& file, const QString& buildId);
    QVariant readBytes(sqlite3_stmt* query, std::vector<bool>& checked) const;
};

namespace {

void requireFile(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw OpenError{QStringLiteral("%1 is missing").arg(info.fileName())};
    if (!info.isFile())
        throw OpenError{QStringLiteral("%1 is not a file").arg(info.fileName())};
    if (info.size() == 0)
        throw OpenError{QStringLiteral("%1 is empty").arg(info.fileName())};
    if (info.size() > maxBytes)
        throw OpenError{QStringLiteral("%1 is too large to be a country database").arg(info.fileName())};
}

QString damaged(const QString& file, sqlite3* db)
{
    return QStringLiteral("%1 is damaged or not a country database (%2)")
        .arg(file, QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

void CountryDatabase::Impl::openFile(const QString& path, int maxValueBytes, sqlite3** db)
{
    // immutable: nothing writes these files while the game runs, so SQLite may skip locking
    // and keep its page cache between reads. The path goes in as a URI, escaped.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")
                           + "?immutable=1";
    const int rc = sqlite3_open_v2(uri.constData(), db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        throw OpenError{damaged(QFileInfo(path).fileName(), *db)};
    // No text or bytes value larger than the data can hold is ever loaded.
    sqlite3_limit(*db, SQLITE_LIMIT_LENGTH, maxValueBytes);
    sqlite3_progress_handler(*db, 1000, &Impl::workExceeded, this);
}

// Only our own tables, exactly as the builder creates them: no views, triggers or other
// tables whose queries could run without end.
void CountryDatabase::Impl::checkSchema(sqlite3* db, const char* createSql, const QString& file)
{
    if (database_content::schemaOf(db) != database_content::expectedSchema(createSql))
        throw OpenError{QStringLiteral("%1 is damaged or not a country database (its tables are not ours)").arg(file)};
}

// The builder records a hash of everything it wrote; a bit flipped anywhere shows here.
void CountryDatabase::Impl::checkContent(sqlite3* db, database_content::File which, const QByteArray& recordedHash,
                                         const QString& file)
{
    const QByteArray hash = database_content::contentHash(db, which);
    if (hash.isEmpty())
        throw OpenError{damaged(file, db)};
    if (hash != recordedHash)
        throw OpenError{QStringLiteral("%1 is damaged (its contents do not match their hash)").arg(file)};
}

sqlite3_stmt* CountryDatabase::Impl::prepare(sqlite3* db, const char* sql, const QString& file)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        throw OpenError{damaged(file, db)};
    return s;
}

// A cut-off copy is the likeliest damage; SQLite reads the pages it needs without
// noticing that later ones are gone, so compare the size the header claims with the file.
void CountryDatabase::Impl::checkIntact(sqlite3* db, const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    qint64 pages = -1, pageSize = -1;
    for (auto [sql, out] : {std::pair{"PRAGMA page_count", &pages}, std::pair{"PRAGMA page_size", &pageSize}}) {
        sqlite3_stmt* s = prepare(db, sql, file);
        if (sqlite3_step(s) == SQLITE_ROW)
            *out = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    if (pages <= 0 || pageSize <= 0 || pages * pageSize != QFileInfo(path).size())
        throw OpenError{QStringLiteral("%1 is truncated or damaged").arg(file)};
}

// SQLite's structural check, overflow chains included. Without it a damaged page deep in a
// file opens fine and only a flag or anthem read later fails. For the real data (4 MB of
// flags and anthems) it adds about 2 ms to an open.
void CountryDatabase::Impl::checkStructure(sqlite3* db, const QString& file)
{
    sqlite3_stmt* s = prepare(db, "PRAGMA quick_check", file);
    const bool ok = sqlite3_step(s) == SQLITE_ROW && columnText(s, 0) == QLatin1String("ok");
    sqlite3_finalize(s);
    if (!ok)
        throw OpenError{QStringLiteral("%1 is damaged").arg(file)};
}

void CountryDatabase::Impl::readMain(const QString& path, const QString& password, QString* buildId)
{
    const QString file = QFileInfo(path).fileName();
    openFile(path, database_format::maxMainValueBytes, &main);
    checkIntact(main, path);
    checkSchema(main, database_format::createMainSql, file);
    checkStructure(main, file);

    sqlite3_stmt* s = prepare(main, "SELECT schema_version, build_id, salt, password_hash, content_hash FROM meta", file);
    const bool haveMeta = sqlite3_step(s) == SQLITE_ROW;
    const qint64 version = haveMeta ? sqlite3_column_int64(s, 0) : 0;
    *buildId = haveMeta ? columnText(s, 1) : QString();
    const QByteArray salt = haveMeta ? columnBlob(s, 2) : QByteArray();
    const QByteArray hash = haveMeta ? columnBlob(s, 3) : QByteArray();
    const QByteArray contentHash = haveMeta ? columnBlob(s, 4) : QByteArray();
    sqlite3_finalize(s);
    if (!haveMeta || version != database_format::schemaVersion)
        throw OpenError{QStringLiteral("%1 has an unknown layout").arg(file)};
    if (database_format::passwordHash(salt, password) != hash)
        throw OpenError{QStringLiteral("wrong password for %1").arg(file)};

    s = prepare(main, "SELECT record, code, zh, en, notes, lookalike, pinyin FROM country ORDER BY record", file);
    std::vector<qint64> lookalikes;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (records.size() >= size_t(database_format::maxRecords)) {
            sqlite3_finalize(s);
            throw OpenError{QStringLiteral("%1 holds more records than there are countries").arg(file)};
        }
        // Callers keep record numbers and walk them in order: they must be exactly 1..n.
        if (sqlite3_column_int64(s, 0) != qint64(records.size()) + 1) {
            sqlite3_finalize(s);
            throw OpenError{QStringLiteral("%1: record numbers are not 1..n").arg(file)};
        }
        // Read as 64 bits and checked before it is narrowed: a damaged huge value must not
        // be cut down into the range.
        lookalikes.push_back(sqlite3_column_int64(s, 5));
        records.push_back({columnText(s, 1), columnText(s, 2), columnText(s, 3), columnText(s, 4), 0,
                           columnText(s, 6), {}, {}});
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        throw OpenError{damaged(file, main)};
    for (size_t i = 0; i < records.size(); ++i) {
        if (lookalikes[i] < 0 || lookalikes[i] > count())
            throw OpenError{QStringLiteral("%1: a look-alike flag points outside the records").arg(file)};
        records[i].lookalike = int(lookalikes[i]);
    }
    readOtherNames(file);
    readPlaces(path);
    checkContent(main, database_content::File::Main, contentHash, file);
}

void CountryDatabase::Impl::readOtherNames(const QString& file)
{
    sqlite3_stmt* s = prepare(main, "SELECT record, name FROM alt_name ORDER BY rowid", file);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const qint64 record = sqlite3_column_int64(s, 0);
        if (record < 1 || record > count()) {
            sqlite3_finalize(s);
            throw OpenError{QStringLiteral("%1: an other name belongs to no record").arg(file)};
        }
        records[size_t(record - 1)].otherNames << columnText(s, 1);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        throw OpenError{damaged(file, main)};
}

void CountryDatabase::Impl::readPlaces(const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    sqlite3_stmt* s = prepare(main, "SELECT country.record, continent, capital_lat, capital_lon, area_km2"
                                    " FROM country JOIN place USING(record) ORDER BY record", file);
    size_t read = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW && read < records.size()) {
        Place place{columnText(s, 1), sqlite3_column_double(s, 2), sqlite3_column_double(s, 3),
                    sqlite3_column_double(s, 4)};
        if (sqlite3_column_int64(s, 0) != qint64(read) + 1)
            break; // a record without its place
        // The map draws what it reads: a damaged value must not put a marker off the map.
        const bool sane = place.latitude >= -90 && place.latitude <= 90
                          && place.longitude >= -180 && place.longitude <= 180
                          && place.areaKm2 >= 0 && place.areaKm2 < 1e9;
        if (!sane) {
            sqlite3_finalize(s);
            throw OpenError{QStringLiteral("%1: a capital's position or an area is out of range").arg(file)};
        }
        records[read++].place = place;
    }
    sqlite3_finalize(s);
    if (rc == SQLITE_ROW || read != records.size())
        throw OpenError{QStringLiteral("%1: the places do not match the records").arg(file)};
}

void CountryDatabase::Impl::readMedia(const QString& path, const QString& buildId)
{
    const QString file = QFileInfo(path).fileName();
    openFile(path, database_format::maxMediaValueBytes, &media);
    checkIntact(media, path);
    checkSchema(media, database_format::createMediaSql, file);
    checkStructure(media, file);

    sqlite3_stmt* s = prepare(media, "SELECT schema_version, build_id, content_hash FROM meta", file);
    const bool sameBuild = sqlite3_step(s) == SQLITE_ROW
                           && sqlite3_column_int64(s, 0) == database_format::schemaVersion
                           && columnText(s, 1) == buildId;
    const QByteArray contentHash = sameBuild ? columnBlob(s, 2) : QByteArray();
    sqlite3_finalize(s);
    if (!sameBuild)
        throw OpenError{QStringLiteral("%1 does not belong to this database").arg(file)};

    // Record numbers are the table's key, so count, lowest and highest pin them to 1..n.
    s = prepare(media, "SELECT count(*), min(record), max(record) FROM media", file);
    const bool matches = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) == count()
                         && (count() == 0
                             || (sqlite3_column_int64(s, 1) == 1 && sqlite3_column_int64(s, 2) == count()));
    sqlite3_finalize(s);
    if (!matches)
        throw OpenError{QStringLiteral("%1 does not hold the records of this database").arg(file)};
    checkContent(media, database_content::File::Media, contentHash, file);

    flagQuery = prepare(media, "SELECT flag, flag_digest FROM media WHERE record = ?1", file);
    anthemQuery = prepare(media, "SELECT anthem, anthem_digest FROM media WHERE record = ?1", file);
    flagChecked.assign(records.size(), false);
    anthemChecked.assign(records.size(), false);
}

// A flag or anthem whose bytes no longer match their digest reads as missing: the picture
// stays empty, the anthem silent, and nothing altered is shown or played.
QVariant CountryDatabase::Impl::readBytes(sqlite3_stmt* query, std::vector<bool>& checked) const
{
    QVariant value;
    startWork();
    if (sqlite3_bind_int(query, 1, position) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW) {
        const QByteArray bytes = columnBlob(query, 0);
        auto seen = checked.begin() + (position - 1);
        if (!*seen && database_content::digestOf(bytes) == columnBlob(query, 1))
            *seen = true;
        if (*seen)
            value = bytes;
    }
    sqlite3_reset(query);
    return value;
}

CountryDatabase::CountryDatabase() : d(std::make_unique<Impl>()) {}
CountryDatabase::~CountryDatabase() = default;

bool CountryDatabase::open(const QString& directory, const QString& name, const QString& alias,
                           bool readOnly, const QString& password, QString* error)
{
    // Nothing ever writes the country data, so it is opened read-only whatever is asked.
    Q_UNUSED(readOnly);
    d->release();
    try {
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            throw OpenError{QStringLiteral("\"%1\" is not a database name").arg(name)};
        const QDir dir(directory);
        const QString mainPath = dir.filePath(database_format::mainFile(name));
        const QString mediaPath = dir.filePath(database_format::mediaFile(name));
        requireFile(mainPath, database_format::maxMainFileBytes);
        requireFile(mediaPath, database_format::maxMediaFileBytes);
        d->startWork();
        QString buildId;
        d->readMain(mainPath, password, &buildId);
        d->readMedia(mediaPath, buildId);
    } catch (const OpenError& failure) {
        d->release();
        if (error)
            *error = failure.reason;
        return false;
    }
    d->alias = alias;
    d->position = 1;
    if (error)
        error->clear();
    return true;
}

void CountryDatabase::close(const QString& alias)
{
    if (alias.isEmpty() || alias == d->alias)
        d->release();
}

bool CountryDatabase::isOpen() const { return d->isOpen(); }

bool CountryDatabase::makeCurrent(const QString& alias) { return d->isOpen() && alias == d->alias; }

int CountryDatabase::recordCount() const { return d->count(); }

void CountryDatabase::goFirst()
{
    if (d->isOpen())
        d->position = 1;
}

bool CountryDatabase::pastEnd() const { return !d->isOpen() || d->position > d->count(); }

void CountryDatabase::skip()
{
    if (d->isOpen() && d->position <= d->count())
        ++d->position;
}

int CountryDatabase::recordNumber() const { return d->current() ? d->position : 0; }

bool CountryDatabase::goTo(int number)
{
    if (!d->isOpen() || number < 1 || number > d->count())
        return false;
    d->position = number;
    return true;
}

QVariant CountryDatabase::readField(const QString& fieldName) const
{
    const Record* r = d->current();
    if (!r)
        return {};
    switch (fieldOf(fieldName)) {
    case Field::ChineseName: return r->zh;
    case Field::EnglishName: return r->en;
    case Field::Notes: return r->notes;
    case Field::Code: return r->code;
    case Field::Lookalike: return r->lookalike;
    case Field::OtherNames: return r->otherNames;
    case Field::Pinyin: return r->pinyin;
    case Field::Continent: return r->place.continent;
    case Field::CapitalLatitude: return r->place.latitude;
    case Field::CapitalLongitude: return r->place.longitude;
    case Field::Area: return r->place.areaKm2;
    case Field::Flag: return d->readBytes(d->flagQuery, d->flagChecked);
    case Field::Anthem: return d->readBytes(d->anthemQuery, d->anthemChecked);
    case Field::Unknown: break;
    }
    return {};
}
