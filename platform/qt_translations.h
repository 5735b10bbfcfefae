#pragma once
// Qt's own texts (a text box's context menu, standard dialog buttons) in Simplified Chinese,
// to match the game's texts, whatever the locale the game runs in.
namespace platform {

// Loads Qt's Chinese translations (Debian's qt6-translations-l10n) into the application.
// False when they are not installed: Qt's texts then stay English and the game goes on.
bool installQtChineseTranslations();

} // namespace platform
