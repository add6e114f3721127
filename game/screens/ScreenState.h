// The states the screens of a scene can be in, named for the screen controller, the sim and the
// tests. Each is a value, never a set of flags: a combination no enum can spell cannot happen.
#pragma once

// The screens that exclude one another; the one that is up answers the player.
enum class Screen { None, Pause, Victory, Lose };

// A step of a screen's closing still under way: the panel closes before play goes on (Closing),
// a scene load follows (Leaving), or the lose popup closes over a continue (Continuing).
enum class Exit { None, Closing, Leaving, Continuing };

// The how-to pages, a layer that can be open over any screen.
enum class HowTo { Closed, Open, Closing };

// The pairs of a screen and an exit that can happen; any other is a fault of the screen
// controller, whatever the how-to layer does:
//   none    + none        playing (a hand-off to the victory screen or the lose popup may be due)
//   none    + closing     the pause panel closes after a resume; play goes on when it has
//   none    + leaving     a screen closes for a restart or the way home; a scene load follows
//   none    + continuing  the lose popup closes over a continue; play goes on when it has
//   pause   + none        paused; the world stops a second after the press
//   victory + none        the level is won; play halted and the world stopped
//   victory + leaving     the next level is on its way; the screen stays up until the load
//   lose    + none        the lose popup counts down
bool IsLegal(Screen screen, Exit exit);

const char* NameOf(Screen screen);
const char* NameOf(Exit exit);
const char* NameOf(HowTo howTo);
