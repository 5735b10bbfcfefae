#include "data/database_password.h"

QString databasePassword()
{
    return QString::fromUtf8(ORVANTA_DB_PASSWORD);
}
