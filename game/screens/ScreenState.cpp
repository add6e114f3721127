/*
 * Decides which screen and exit pairs are legal and names the states; MenuManager::CheckState uses
 * both for its assertion.
 */
#include "game/screens/ScreenState.h"

bool IsLegal(Screen screen, Exit exit) {
  switch (screen) {
    case Screen::None: return true;
    // NextLevel keeps this screen up while leaving, so it is the one raised screen that allows an
    // exit.
    case Screen::Victory: return exit == Exit::None || exit == Exit::Leaving;
    case Screen::Pause:
    // Leave resets the screen to None as it sets the exit, so lose with Continuing is illegal.
    case Screen::Lose: return exit == Exit::None;
  }
  // Reached only by a value outside the enum, such as a bad cast.
  return false;
}

const char* NameOf(Screen screen) {
  switch (screen) {
    case Screen::None: return "none";
    case Screen::Pause: return "pause";
    case Screen::Victory: return "victory";
    case Screen::Lose: return "lose";
  }
  return "?";
}

const char* NameOf(Exit exit) {
  switch (exit) {
    case Exit::None: return "none";
    case Exit::Closing: return "closing";
    case Exit::Leaving: return "leaving";
    case Exit::Continuing: return "continuing";
  }
  return "?";
}

const char* NameOf(HowTo howTo) {
  switch (howTo) {
    case HowTo::Closed: return "closed";
    case HowTo::Open: return "open";
    case HowTo::Closing: return "closing";
  }
  return "?";
}
