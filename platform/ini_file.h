#pragma once
// INI access for USER.ini. On disk the file is GBK, as the original program wrote it; a file
// saved as UTF-8 (with or without BOM) or UTF-16 (with BOM) by an editor is read correctly
// too. Writing keeps every other section, key and comment and creates the file and section
// when missing.
#include <QString>

namespace platform {

QString readIniKey(const QString& file, const QString& section, const QString& key,
                   const QString& defaultText);
// Returns false when the file could not be written; the old file is then left as it was.
bool writeIniKey(const QString& file, const QString& section, const QString& key,
                 const QString& value);

} // namespace platform
