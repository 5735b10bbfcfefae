#pragma once
// The real country table, countries/countries.tsv, read the one way every test reads it: the
// columns found by their header names, so that columns may be added in any order.
#include <QHash>
#include <QList>
#include <QString>

namespace testing {

// One country line of the table.
struct CountryRow {
    QHash<QString, QString> cells; // header name -> value
    // The cell under the named column; empty when the line or the header lacks it.
    QString operator[](const char* column) const { return cells.value(QString::fromUtf8(column)); }
};

// Where the table is in the source tree.
QString countryTablePath();

// Every country line in the table's order. Empty when the file cannot be read or is not
// UTF-8; *error then says which.
QList<CountryRow> readCountryTable(QString* error = nullptr);

} // namespace testing
