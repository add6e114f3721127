// The how-to-play pages: one page for each step of play (tap an object, it goes to the bar, three
// of a kind merge, merged letters spell the word), each with a picture that its own camera films
// from a small set of the game's real objects, a line or two of text and the page button. The
// sets stand far from the play area and take no part in the game: no collider, no kind, no tag.
#pragma once

#include <functional>

#include "engine/core/Scene.h"

namespace content {

// Fills `screen` (the how-to screen) with its pages, in order; `next` is the page button's call.
void BuildHowToPages(engine::Scene& s, engine::SceneObject& screen, std::function<void()> next);

}  // namespace content
