#pragma once
// The on-disk layout of data.EDB / data.EDT, shared by the builder that writes them and
// CountryDatabase that reads them.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace database_format {

// Raised whenever the layout below changes, so an old reader refuses a new file.
inline constexpr int schemaVersion = 4;

// data.EDB: one meta row and one row per country, record numbers 1..n. content_hash in each
// file's meta row is the hash of that file's rows (database_content).
inline constexpr const char* createMainSql =
    "CREATE TABLE meta(schema_version INTEGER NOT NULL, build_id TEXT NOT NULL,"
    " salt BLOB NOT NULL, password_hash BLOB NOT NULL, content_hash BLOB NOT NULL);"
    "CREATE TABLE country(record INTEGER PRIMARY KEY, code TEXT NOT NULL, zh TEXT NOT NULL,"
    " en TEXT NOT NULL, continent TEXT NOT NULL, notes TEXT NOT NULL,"
    " lookalike INTEGER NOT NULL, pinyin TEXT NOT NULL);"
    // Other forms of a country's Chinese name that the fill-in quiz accepts, one per row.
    "CREATE TABLE alt_name(record INTEGER NOT NULL, name TEXT NOT NULL);"
    // Where the map marks each country.
    "CREATE TABLE place(record INTEGER PRIMARY KEY, capital_lat REAL NOT NULL,"
    " capital_lon REAL NOT NULL, area_km2 REAL NOT NULL);";

// data.EDT: the bytes fields, kept apart so the texts load fast.
inline constexpr const char* createMediaSql =
    "CREATE TABLE meta(schema_version INTEGER NOT NULL, build_id TEXT NOT NULL,"
    " content_hash BLOB NOT NULL);"
    "CREATE TABLE media(record INTEGER PRIMARY KEY, flag_digest BLOB NOT NULL,"
    " anthem_digest BLOB NOT NULL, flag BLOB NOT NULL, anthem BLOB NOT NULL);";

inline constexpr int saltBytes = 16;

// Bounds a crafted file cannot push the reader past. The real data.EDB is about 300 KB with
// notes of a few KB; data.EDT about 5 MB with flags up to a few hundred KB, room left for
// recorded anthems dropped in.
inline constexpr qint64 maxMainFileBytes = 16 << 20;
inline constexpr qint64 maxMediaFileBytes = 256 << 20;
inline constexpr int maxMainValueBytes = 1 << 20;
inline constexpr int maxMediaValueBytes = 64 << 20;
// Work an open may take before it is given up as hostile; reads of a flag or anthem later
// get the same bound each.
inline constexpr int maxWorkMilliseconds = 1000;
// The world has fewer than 200 countries; a file claiming many more is not ours.
inline constexpr int maxRecords = 1000;

inline QByteArray passwordHash(const QByteArray& salt, const QString& password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(password.toUtf8());
    return hash.result();
}

inline QString mainFile(const QString& name) { return name + QStringLiteral(".EDB"); }
inline QString mediaFile(const QString& name) { return name + QStringLiteral(".EDT"); }

} // namespace database_format
