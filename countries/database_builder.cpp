#include "countries/database_builder.h"

#include "data/country_names.h"
#include "data/database_content.h"
#include "data/database_format.h"
#include "data/flag_svg.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace builder {
namespace {

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Raised on the first SQLite failure; the message names the file.
struct Failure {
    QString message;
};

class Writer {
public:
    explicit Writer(const QString& path) : path_(path)
    {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db_.reset(db);
        if (rc != SQLITE_OK)
            fail();
        // A fresh file that is renamed into place only when complete needs no journal;
        // FULL sync makes sure the bytes are on disk before the rename.
        exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=FULL; BEGIN;");
    }

    void exec(const char* sql)
    {
        if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

    Stmt prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql, -1, &s, nullptr) != SQLITE_OK)
            fail();
        return Stmt(s);
    }

    void bindText(sqlite3_stmt* s, int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        check(sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    void bindBlob(sqlite3_stmt* s, int index, const QByteArray& bytes)
    {
        // A zero-length blob, not NULL, for an empty anthem.
        check(sqlite3_bind_blob(s, index, bytes.constData() ? bytes.constData() : "",
                                int(bytes.size()), SQLITE_TRANSIENT));
    }
    void bindDouble(sqlite3_stmt* s, int index, double value)
    {
        check(sqlite3_bind_double(s, index, value));
    }
    void bindInt(sqlite3_stmt* s, int index, qint64 value)
    {
        check(sqlite3_bind_int64(s, index, value));
    }
    void run(sqlite3_stmt* s)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            fail();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    // Records the hash of the rows written in the meta row (its last column).
    void sealContent(database_content::File file)
    {
        const QByteArray hash = database_content::contentHash(db_.get(), file);
        if (hash.isEmpty())
            fail();
        Stmt seal = prepare("UPDATE meta SET content_hash = ?1");
        bindBlob(seal.get(), 1, hash);
        run(seal.get());
    }

    void finish(database_content::File sealed)
    {
        sealContent(sealed);
        exec("COMMIT;");
        if (sqlite3_close(db_.release()) != SQLITE_OK)
            throw Failure{QStringLiteral("%1: could not close").arg(path_)};
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail()
    {
        throw Failure{QStringLiteral("%1: %2").arg(path_, QString::fromUtf8(sqlite3_errmsg(db_.get())))};
    }

    QString path_;
    Db db_;
};

// A unique temporary name beside the target, so the final rename stays on one file system.
QString temporaryPath(const QString& directory, const QString& fileName)
{
    QTemporaryFile file(QDir(directory).filePath(QStringLiteral(".%1.XXXXXX").arg(fileName)));
    file.setAutoRemove(false);
    if (!file.open())
        throw Failure{QStringLiteral("%1: cannot create a file here: %2").arg(directory, file.errorString())};
    return file.fileName();
}

void writeOtherNames(Writer& w, const QList<Country>& countries)
{
    Stmt row = w.prepare("INSERT INTO alt_name VALUES(?1, ?2)");
    for (int i = 0; i < countries.size(); ++i) {
        for (const QString& name : countries[i].altNames) {
            w.bindInt(row.get(), 1, i + 1);
            w.bindText(row.get(), 2, name);
            w.run(row.get());
        }
    }
}

void writePlaces(Writer& w, const QList<Country>& countries)
{
    Stmt row = w.prepare("INSERT INTO place VALUES(?1, ?2, ?3, ?4)");
    for (int i = 0; i < countries.size(); ++i) {
        w.bindInt(row.get(), 1, i + 1);
        w.bindDouble(row.get(), 2, countries[i].capitalLatitude);
        w.bindDouble(row.get(), 3, countries[i].capitalLongitude);
        w.bindDouble(row.get(), 4, countries[i].areaKm2);
        w.run(row.get());
    }
}

void writeMain(const QString& path, const QList<Country>& countries, const QString& password,
               const QByteArray& buildId)
{
    QHash<QString, int> recordOf;
    for (int i = 0; i < countries.size(); ++i)
        recordOf.insert(countries[i].code, i + 1);

    Writer w(path);
    w.exec(database_format::createMainSql);
    const QByteArray salt = randomBytes(database_format::saltBytes);
    Stmt meta = w.prepare("INSERT INTO meta VALUES(?1, ?2, ?3, ?4, x'')");
    w.bindInt(meta.get(), 1, database_format::schemaVersion);
    w.bindText(meta.get(), 2, QString::fromUtf8(buildId));
    w.bindBlob(meta.get(), 3, salt);
    w.bindBlob(meta.get(), 4, database_format::passwordHash(salt, password));
    w.run(meta.get());

    Stmt row = w.prepare("INSERT INTO country VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (int i = 0; i < countries.size(); ++i) {
        const Country& c = countries[i];
        w.bindInt(row.get(), 1, i + 1);
        w.bindText(row.get(), 2, c.code);
        w.bindText(row.get(), 3, c.zh);
        w.bindText(row.get(), 4, c.en);
        w.bindText(row.get(), 5, c.continent);
        w.bindText(row.get(), 6, c.notes);
        w.bindInt(row.get(), 7, c.lookalike.isEmpty() ? 0 : recordOf.value(c.lookalike));
        w.bindText(row.get(), 8, c.pinyin);
        w.run(row.get());
    }
    row.reset();
    writeOtherNames(w, countries);
    writePlaces(w, countries);
    meta.reset();
    w.finish(database_content::File::Main);
}

void writeMedia(const QString& path, const QList<Country>& countries, const QByteArray& buildId)
{
    Writer w(path);
    w.exec(database_format::createMediaSql);
    Stmt meta = w.prepare("INSERT INTO meta VALUES(?1, ?2, x'')");
    w.bindInt(meta.get(), 1, database_format::schemaVersion);
    w.bindText(meta.get(), 2, QString::fromUtf8(buildId));
    w.run(meta.get());

    Stmt row = w.prepare("INSERT INTO media VALUES(?1, ?2, ?3, ?4, ?5)");
    for (int i = 0; i < countries.size(); ++i) {
        w.bindInt(row.get(), 1, i + 1);
        w.bindBlob(row.get(), 2, database_content::digestOf(countries[i].flag));
        w.bindBlob(row.get(), 3, database_content::digestOf(countries[i].anthem));
        w.bindBlob(row.get(), 4, countries[i].flag);
        w.bindBlob(row.get(), 5, countries[i].anthem);
        w.run(row.get());
    }
    row.reset();
    meta.reset();
    w.finish(database_content::File::Media);
}

void replace(const QString& from, const QString& to)
{
    // rename() swaps the name over in one step; QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Failure{QStringLiteral("%1: cannot replace it").arg(to)};
}

} // namespace

// An other name is accepted as the country's answer, so it must not be, or look like with
// its brackets folded, any country's name or another country's other name.
QStringList checkOtherNames(const QList<Country>& countries)
{
    QStringList problems;
    QHash<QString, QString> owner; // folded name -> code
    for (const Country& c : countries)
        owner.insert(country_names::foldBrackets(c.zh), c.code);
    for (const Country& c : countries) {
        for (const QString& name : c.altNames) {
            const QString folded = country_names::foldBrackets(name);
            if (name.isEmpty() || name != name.trimmed())
                problems << QStringLiteral("%1: other name \"%2\" is empty or has spaces around it").arg(c.code, name);
            else if (owner.contains(folded) && owner.value(folded) == c.code)
                problems << QStringLiteral("%1: other name %2 is the name itself or listed twice").arg(c.code, name);
            else if (owner.contains(folded))
                problems << QStringLiteral("%1: other name %2 is also %3's").arg(c.code, name, owner.value(folded));
            owner.insert(folded, c.code);
        }
    }
    return problems;
}

QStringList checkCountries(const QList<Country>& countries)
{
    QStringList problems;
    QHash<QString, const Country*> byCode;
    QSet<QString> zhNames;
    for (const Country& c : countries) {
        const QString who = c.code.isEmpty() ? c.zh : c.code;
        if (c.code.isEmpty())
            problems << QStringLiteral("%1: no code").arg(who);
        if (c.zh.isEmpty() || c.en.isEmpty())
            problems << QStringLiteral("%1: a name is missing").arg(who);
        if (c.flag.isEmpty())
            problems << QStringLiteral("%1: no flag").arg(who);
        else if (const QString outside = flag_svg::externalReference(c.flag); !outside.isEmpty())
            problems << QStringLiteral("%1: the flag refers to %2 outside itself; the game would not show it")
                            .arg(who, outside);
        if (byCode.contains(c.code))
            problems << QStringLiteral("%1: code listed twice").arg(who);
        // The fill-in quiz identifies a country by its Chinese name.
        if (zhNames.contains(c.zh))
            problems << QStringLiteral("%1: Chinese name %2 listed twice").arg(who, c.zh);
        byCode.insert(c.code, &c);
        zhNames.insert(c.zh);
    }
    problems << checkOtherNames(countries);
    for (const Country& c : countries) {
        if (c.lookalike.isEmpty())
            continue;
        const Country* partner = byCode.value(c.lookalike);
        if (!partner)
            problems << QStringLiteral("%1: look-alike %2 is not in the list").arg(c.code, c.lookalike);
        else if (partner == &c)
            problems << QStringLiteral("%1: look-alike of itself").arg(c.code);
        else if (partner->lookalike != c.code)
            problems << QStringLiteral("%1: look-alike %2 does not name %1 back").arg(c.code, c.lookalike);
    }
    return problems;
}

bool writeDatabase(const QList<Country>& countries, const QString& password,
                   const QString& directory, QString* error)
{
    const QStringList problems = checkCountries(countries);
    if (!problems.isEmpty()) {
        if (error)
            *error = problems.join(QLatin1Char('\n'));
        return false;
    }

    const QString mainTarget = QDir(directory).filePath(database_format::mainFile(QStringLiteral("data")));
    const QString mediaTarget = QDir(directory).filePath(database_format::mediaFile(QStringLiteral("data")));
    QString mainTemp, mediaTemp;
    try {
        const QByteArray buildId = randomBytes(16).toHex();
        mainTemp = temporaryPath(directory, QStringLiteral("data.EDB"));
        mediaTemp = temporaryPath(directory, QStringLiteral("data.EDT"));
        writeMain(mainTemp, countries, password, buildId);
        writeMedia(mediaTemp, countries, buildId);
        // Temporary files start private; the game may run as any user.
        for (const QString& path : {mainTemp, mediaTemp})
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // Companion first: a reader that meets a new EDT with an old EDB sees the build ids
        // differ and refuses, rather than showing the wrong flags.
        replace(mediaTemp, mediaTarget);
        replace(mainTemp, mainTarget);
        return true;
    } catch (const Failure& failure) {
        if (!mainTemp.isEmpty())
            QFile::remove(mainTemp);
        if (!mediaTemp.isEmpty())
            QFile::remove(mediaTemp);
        if (error)
            *error = failure.message;
        return false;
    }
}

} // namespace builder
