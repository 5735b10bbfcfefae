#pragma once

namespace platform {

// Sets how SDL behaves in this program; call before anything starts SDL (the sound player and
// the speech engine both open audio devices).
void setSdlHints();

} // namespace platform
