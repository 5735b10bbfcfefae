#pragma once
// Replacing a small file all or nothing: the new bytes go to a temporary file beside it,
// which takes the file's place only once every byte is written, flushed and on the disk.
// On any failure the old file stays as it was, byte for byte. A test makes a step fail, as a
// full disk or a failing device would, through Outside::saveFault.
#include <QByteArray>
#include <QString>

namespace platform {

enum class SaveStep { Write, Sync, Close, Rename };

// False when the file could not be replaced; the old one is then untouched. Only a regular
// file (or none) is replaced: a link is never written through, nor replaced.
bool replaceFileContents(const QString& path, const QByteArray& bytes);

} // namespace platform
