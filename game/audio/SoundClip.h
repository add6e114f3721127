// The effect clips by name. Each value is the clip's index in SoundManager::audioClip, so the
// scene's clip list must keep this order; never renumber a member.
#pragma once

enum class SoundClip {
  Unused = 0,       // in the list, never played
  Close = 1,        // a switch turned off, a button of the closing kind
  Open = 2,         // a switch turned on, a button of the opening kind
  ComboFirst = 3,   // a combo merge, played first
  ComboSecond = 4,  // the same combo merge, right after ComboFirst
  LosePopup = 5,    // the lose popup comes up
  Merge = 6,        // a merge that is no combo
  Tap = 7,          // a tapped object leaves the heap for the bar
  Spawn = 8,        // the level's objects drop into the play area
  Victory = 9,      // the victory screen comes up
};
