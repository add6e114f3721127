// LevelScreens: what a level asks of the screens around it, as hooks that the screens room fills
// in when it starts. Core calls through these and never names the screens; with no hook set a
// level plays on by itself (a test scene with no menu).
#pragma once

#include <functional>

struct LevelScreens {
  std::function<bool()> playHalted;  // a pause or the victory screen holds play
  std::function<void()> payWinCoin;  // the won level's gold, once per level
  std::function<void()> levelWon;    // every frame the win test passes, until play halts
  std::function<void()> levelLost;   // the loss delay has run out: the lose popup's turn
};
