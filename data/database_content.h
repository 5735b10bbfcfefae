#pragma once
// What the builder and the reader both compute over an SQLite file of the country data: the
// schema it must have, and hashes of what it holds. The reader accepts a file only when they
// match, so neither a crafted schema (views, triggers) nor a flipped bit gets through.
#include <QByteArray>

struct sqlite3;
struct sqlite3_blob;

namespace database_content {

// Which file of the pair a hash is for.
enum class File { Main, Media };

// The file's schema as SQLite records it (type, name, table, CREATE text), in name order.
// Empty when the schema cannot be read.
QByteArray schemaOf(sqlite3* db);

// The schema a file made from createSql has: built in memory, so it follows the layout.
QByteArray expectedSchema(const char* createSql);

// The hash recorded in the file's meta.content_hash: for data.EDB every row of every table
// but meta; for data.EDT each record's flag and anthem digests (the bytes carry digests of
// their own, which the reader checks one value at a time). Each value goes in with its type
// and length. Empty when a table cannot be read (the caller treats it as damage).
QByteArray contentHash(sqlite3* db, File file);

// The digest stored beside a flag or anthem.
QByteArray digestOf(const QByteArray& bytes);
// The same, of a value read in pieces through SQLite's blob handle. Empty when a read fails.
QByteArray digestOf(sqlite3_blob* blob);

} // namespace database_content
