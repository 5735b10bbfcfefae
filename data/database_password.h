#pragma once
// The password of the country database, from the build setting ORVANTA_DB_PASSWORD.
// Never print or log it: the builder stores only a salted hash.
#include <QString>

QString databasePassword();
