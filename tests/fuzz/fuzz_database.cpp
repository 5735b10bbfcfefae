// Fuzzes opening the country database with one file of a good data.EDB / data.EDT pair
// replaced by arbitrary bytes, then walks every record reading every field. Input: one byte
// choosing the file (even: data.EDB, odd: data.EDT), then that file's bytes.
#include "data/country_database.h"
#include "tests/fuzz/fuzz_fixture.h"

#include <cstdio>
#include <cstdlib>

namespace {

QString workDir;
QByteArray goodFiles[2];
const QString kNames[2] = {QStringLiteral("data.EDB"), QStringLiteral("data.EDT")};
const QString kFields[] = {字段::中文名,   字段::英文名,   字段::国旗图片, 字段::国歌, 字段::备注信息,
                           字段::代码,     字段::相似国旗, 字段::其他名称, 字段::拼音, 字段::大洲,
                           字段::首都纬度, 字段::首都经度, 字段::面积};

void require(bool condition, const char* what, const QString& detail = {})
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_database: %s %s\n", what, qPrintable(detail));
    std::abort();
}

void walk(CountryDatabase& db)
{
    const int n = db.recordCount();
    require(n >= 0, "negative record count");
    int expected = 0;
    for (db.goFirst(); !db.pastEnd(); db.skip()) {
        require(db.recordNumber() == ++expected, "walk out of order");
        for (const QString& field : kFields) {
            // An open database answers every field of every record: damage that open lets
            // through would show up later as a blank flag or a missing name in a window. Every
            // flag and anthem was held against its digest at the open, so each one reads.
            require(db.readField(field).isValid(), "field unreadable after a successful open", field);
        }
        const int lookalike = db.readField(字段::相似国旗).toInt();
        require(lookalike >= 0 && lookalike <= n, "look-alike outside the records");
        // The map draws the capital where these say: a damaged value must not get through.
        const double latitude = db.readField(字段::首都纬度).toDouble();
        const double longitude = db.readField(字段::首都经度).toDouble();
        require(latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180
                    && db.readField(字段::面积).toDouble() >= 0,
                "a capital off the map");
    }
    require(expected == n, "walk missed records");
    require(!db.readField(字段::中文名).isValid(), "a field past the end");
    require(!db.goTo(0) && !db.goTo(n + 1), "goTo outside 1..n");
    if (n > 0) {
        require(db.goTo(n) && db.recordNumber() == n, "goTo last");
        db.readBytes(字段::国旗图片);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (int i = 0; i < 2; ++i) {
        goodFiles[i] = fuzz::readFile(QStringLiteral(ORVANTA_FUZZ_PAIR_DIR "/") + kNames[i]);
        if (goodFiles[i].isEmpty()) {
            std::fprintf(stderr, "fuzz_database: no fixture %s in %s\n", qPrintable(kNames[i]), ORVANTA_FUZZ_PAIR_DIR);
            std::abort();
        }
    }
    workDir = fuzz::makeWorkDir();
    std::atexit([] { QDir(workDir).removeRecursively(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int mutated = data[0] & 1;
    fuzz::writeFile(workDir + u'/' + kNames[mutated], reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QByteArray& good = goodFiles[1 - mutated];
    fuzz::writeFile(workDir + u'/' + kNames[1 - mutated], good.constData(), good.size());

    CountryDatabase db;
    QString error;
    if (db.open(workDir, QStringLiteral("data"), QStringLiteral("data"), true, fuzz::kPassword, &error)) {
        require(error.isEmpty() && db.isOpen(), "open succeeded with an error");
        walk(db);
    } else {
        require(!error.isEmpty() && !db.isOpen(), "open failed without a reason");
        require(db.pastEnd() && db.recordNumber() == 0 && !db.readField(字段::中文名).isValid(),
                "a failed open left a current record");
    }
    return 0;
}
