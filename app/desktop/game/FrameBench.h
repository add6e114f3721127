// `trinket --bench`: the real play scene drawn at the window's size in a frame of the normal loop
// (engine, physics, game, draw list, renderer) against a bare draw of the same meshes with one
// plain shader, frame by frame in one run: the largest generated level (29 item kinds) with its
// heap still and in motion (an object tapped into the bar every few frames), and level 0 still.
// Prints the cores it may use, each case's medians and their ratio.
#pragma once

namespace desktop {
int RunFrameBench(int width, int height);
}  // namespace desktop
