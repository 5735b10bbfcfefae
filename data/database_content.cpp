#include "data/database_content.h"

#include <QCryptographicHash>
#include <QList>

#include <sqlite3.h>

#include <algorithm>

namespace database_content {
namespace {

// The fastest of Qt's hashes here (about 4 times SHA-256); it guards against damage.
constexpr auto kAlgorithm = QCryptographicHash::Blake2b_256;

struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const QByteArray& sql)
    {
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
            s = nullptr;
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

void addNumber(QCryptographicHash& hash, qint64 value)
{
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
}

void addValue(QCryptographicHash& hash, sqlite3_stmt* s, int column)
{
    const int type = sqlite3_column_type(s, column);
    addNumber(hash, type);
    switch (type) {
    case SQLITE_INTEGER: addNumber(hash, sqlite3_column_int64(s, column)); break;
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(s, column);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
        break;
    }
    case SQLITE_NULL: break;
    default: { // text and blobs alike, by their bytes
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
        const int size = sqlite3_column_bytes(s, column);
        addNumber(hash, size);
        hash.addData(QByteArrayView(bytes, size));
    }
    }
}

} // namespace

QByteArray schemaOf(sqlite3* db)
{
    Statement s(db, "SELECT type, name, tbl_name, ifnull(sql, '') FROM sqlite_schema ORDER BY name");
    if (!s.s)
        return {};
    QByteArray schema;
    int rc;
    while ((rc = sqlite3_step(s.s)) == SQLITE_ROW) {
        for (int column = 0; column < 4; ++column)
            schema += QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s.s, column))) + '\x1f';
        schema += '\x1e';
    }
    return rc == SQLITE_DONE ? schema : QByteArray();
}

QByteArray expectedSchema(const char* createSql)
{
    sqlite3* db = nullptr;
    QByteArray schema;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, createSql, nullptr, nullptr, nullptr) == SQLITE_OK)
        schema = schemaOf(db);
    sqlite3_close(db);
    return schema;
}

QByteArray contentHash(sqlite3* db, File file)
{
    QList<QByteArray> queries;
    if (file == File::Media) {
        queries << "SELECT record, flag_digest, anthem_digest FROM media ORDER BY record";
    } else {
        // Table names come from a schema already compared with ours; quoted all the same.
        Statement tables(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name <> 'meta' ORDER BY name");
        while (tables.s && sqlite3_step(tables.s) == SQLITE_ROW)
            queries << "SELECT * FROM \"" + QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(tables.s, 0)))
                           + "\" ORDER BY rowid";
    }
    QCryptographicHash hash(kAlgorithm);
    for (const QByteArray& query : queries) {
        Statement s(db, query);
        if (!s.s)
            return {};
        hash.addData(query);
        const int columns = sqlite3_column_count(s.s);
        int rc;
        while ((rc = sqlite3_step(s.s)) == SQLITE_ROW)
            for (int column = 0; column < columns; ++column)
                addValue(hash, s.s, column);
        if (rc != SQLITE_DONE)
            return {};
    }
    return hash.result();
}

QByteArray digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, kAlgorithm);
}

QByteArray digestOf(sqlite3_blob* blob)
{
    // 64 KB pieces: sixteen of SQLite's pages, few calls, little memory.
    constexpr int kPiece = 64 << 10;
    QByteArray piece(kPiece, Qt::Uninitialized);
    QCryptographicHash hash(kAlgorithm);
    const int size = sqlite3_blob_bytes(blob);
    for (int at = 0; at < size; at += kPiece) {
        const int n = std::min(kPiece, size - at);
        if (sqlite3_blob_read(blob, piece.data(), n, at) != SQLITE_OK)
            return {};
        hash.addData(QByteArrayView(piece.constData(), n));
    }
    return hash.result();
}

} // namespace database_content
