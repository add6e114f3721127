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

const char* NameOf(Screen screen);
const char* NameOf(Exit exit);
const char* NameOf(HowTo howTo);
