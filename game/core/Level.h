// One level record: the word's letter templates (empty entries are gaps) and the item kinds the
// level adds. Generated levels have no word at all.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/ObjectRef.h"

struct Level {
  // Letter templates left to right; an empty handle is a gap. Absent on generated levels.
  std::optional<std::vector<engine::ObjectRef>> level;
  // Item kinds still to merge; counted down in memory as item triples merge.
  int itemNo = 0;
};
