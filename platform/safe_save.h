#pragma once
// Replacing a small file all or nothing: the new bytes go to a temporary file beside it,
// which takes the file's place only once every byte is written, flushed and on the disk.
// On any failure the old file stays as it was, byte for byte. The temporary has no name until
// that last moment, so a process killed during the save leaves nothing behind; where the file
// system cannot make unnamed files it is named "<file>.XXXXXX", and a later save removes such
// a leftover once it is a minute old. A test makes a step fail, as a full disk or a failing
// device would, through Outside::saveFault.
#include <QByteArray>
#include <QString>

namespace platform {

// Rename is asked while the complete, synced file is about to take the target's place, before
// it has any name: a test that stops the process there catches the save at its worst moment.
enum class SaveStep { Write, Sync, Close, Rename };

// False when the file could not be replaced; the old one is then untouched. Only a regular
// file (or none) is replaced: a link is never written through, nor replaced. The new file
// keeps the old one's permissions, owner and group; when it cannot be given them (another
// user's file, without root), nothing is replaced.
bool replaceFileContents(const QString& path, const QByteArray& bytes);

} // namespace platform
