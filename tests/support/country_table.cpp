#include "tests/support/country_table.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace testing {

QString countryTablePath()
{
    return QStringLiteral(ORVANTA_SOURCE_DIR "/countries/countries.tsv");
}

QList<CountryRow> readCountryTable(QString* error)
{
    const QString path = countryTablePath();
    const auto fail = [&](const QString& why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return QList<CountryRow>();
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read"));
    // Strictly, as the build reads it: a stray GBK byte is a fault of the table, not mojibake.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        return fail(QStringLiteral("not UTF-8"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    const QStringList header = lines.value(0).split(QLatin1Char('\t'));
    QList<CountryRow> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        CountryRow row;
        for (qsizetype k = 0; k < header.size(); ++k)
            row.cells.insert(header[k], cells.value(k));
        rows.append(row);
    }
    if (error)
        error->clear();
    return rows;
}

} // namespace testing
