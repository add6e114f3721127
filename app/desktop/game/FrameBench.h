// `trinket --bench`: the real play scene on a generated level with 29 item kinds, settled, drawn
// at the window's size in a frame of the normal loop (engine, physics, game, draw list,
// renderer), against a bare draw of the same meshes with one plain shader, in one run.
#pragma once

namespace desktop {
int RunFrameBench(int width, int height);
}  // namespace desktop
