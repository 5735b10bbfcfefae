#pragma once
// The on-disk layout of data.EDB / data.EDT, shared by the builder that writes them and
// CountryDatabase that reads them.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace database_format {

// Raised whenever the layout below changes, so an old reader refuses a new file.
inline constexpr int schemaVersion = 2;

// data.EDB: one meta row and one row per country, record numbers 1..n.
inline constexpr const char* createMainSql =
    "CREATE TABLE meta(schema_version INTEGER NOT NULL, build_id TEXT NOT NULL,"
    " salt BLOB NOT NULL, password_hash BLOB NOT NULL);"
    "CREATE TABLE country(record INTEGER PRIMARY KEY, code TEXT NOT NULL, zh TEXT NOT NULL,"
    " en TEXT NOT NULL, continent TEXT NOT NULL, notes TEXT NOT NULL,"
    " lookalike INTEGER NOT NULL);";

// data.EDB, beside the country table: where the map marks each country.
inline constexpr const char* createPlaceSql =
    "CREATE TABLE place(record INTEGER PRIMARY KEY, capital_lat REAL NOT NULL,"
    " capital_lon REAL NOT NULL, area_km2 REAL NOT NULL);";

// data.EDT: the bytes fields, kept apart so the texts load fast.
inline constexpr const char* createMediaSql =
    "CREATE TABLE meta(schema_version INTEGER NOT NULL, build_id TEXT NOT NULL);"
    "CREATE TABLE media(record INTEGER PRIMARY KEY, flag BLOB NOT NULL, anthem BLOB NOT NULL);";

inline constexpr int saltBytes = 16;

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
