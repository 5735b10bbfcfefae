#pragma once
// What the builder and the reader both compute over an SQLite file of the country data: the
// schema it must have, and hashes of what it holds. The reader accepts a file only when they
// match, so neither a crafted schema (views, triggers) nor a flipped bit gets through.
#include <QByteArray>

struct sqlite3;

namespace database_content {

// The rows each file's meta.content_hash covers. data.EDT's big values carry digests of
// their own (checked when first read), so its hash covers those digests, not the bytes:
// an open stays a few milliseconds.
inline constexpr const char* mainRows = "SELECT * FROM country ORDER BY record";
inline constexpr const char* mediaRows = "SELECT record, flag_digest, anthem_digest FROM media ORDER BY record";

// The file's schema as SQLite records it (type, name, table, CREATE text), in name order.
// Empty when the schema cannot be read.
QByteArray schemaOf(sqlite3* db);

// The schema a file made from createSql has: built in memory, so it follows the layout.
QByteArray expectedSchema(const char* createSql);

// A hash of every value the query returns, each with its type and length. Empty when the
// query fails (the caller treats that as damage).
QByteArray hashOfRows(sqlite3* db, const char* selectSql);

// The digest stored beside a flag or anthem.
QByteArray digestOf(const QByteArray& bytes);

} // namespace database_content
