#pragma once
// Whole files in and out, for tests that check bytes on disk.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <iconv.h>

namespace testing {

// Empty when the file cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// USER.ini's bytes as the game writes them.
inline QByteArray toGbk(const QString& text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 4, '\0');
    iconv_t cd = iconv_open("GBK", "UTF-8");
    char* inPtr = const_cast<char*>(in.constData());
    char* outPtr = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    Q_ASSERT(rc != size_t(-1));
    out.chop(qsizetype(outLeft));
    return out;
}

} // namespace testing
