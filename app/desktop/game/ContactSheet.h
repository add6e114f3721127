// The contact sheet: every item template and the 36 letters in one PNG grid, each seen from the
// play camera's direction under the play lighting, labelled with its template index and name. A
// review aid for the generated meshes; it opens its own offscreen window and never runs the game.
#pragma once

#include <filesystem>

namespace desktop {

// Writes the sheet to `file`; 0 on success, 1 (with a line on standard error) when the window,
// the renderer or the file fails.
int RunContactSheet(const std::filesystem::path& file);

}  // namespace desktop
