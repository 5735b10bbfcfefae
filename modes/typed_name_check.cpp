#include "modes/typed_name_check.h"

#include "data/country_database.h"
#include "data/country_names.h"

namespace modes {
namespace {

// The other names of the record whose 中文名 is name. The question's record is usually the
// current one; otherwise the records are searched. The current record is left as it was.
QStringList otherNamesOf(const QString& name, CountryDatabase& db)
{
    if (name.isEmpty() || !db.isOpen())
        return {};
    if (db.readText(字段::中文名) == name)
        return db.readField(字段::其他名称).toStringList();
    const int current = db.recordNumber();
    QStringList found;
    for (int record = 1; record <= db.recordCount() && found.isEmpty(); ++record) {
        if (db.goTo(record) && db.readText(字段::中文名) == name)
            found = db.readField(字段::其他名称).toStringList();
    }
    if (current > 0)
        db.goTo(current);
    return found;
}

} // namespace

bool typedNameIsRight(const QString& typed, const QString& expected, CountryDatabase& countries)
{
    return country_names::matches(typed, expected, otherNamesOf(expected, countries));
}

} // namespace modes
