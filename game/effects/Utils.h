// Path lookups in the object tree.
#pragma once

#include <string_view>

namespace engine {
class SceneObject;
}

namespace VEXA {

class Utils {
 public:
  // The object at `child_str` ("a/b/c": each name a direct child of the one before) under
  // `parent`; `parent` itself for an empty path; none when a step has no such child (an empty
  // step, as in "a//b", names no child). A find is logged.
  static engine::SceneObject* findChild(engine::SceneObject* parent, std::string_view child_str);
};

}  // namespace VEXA
