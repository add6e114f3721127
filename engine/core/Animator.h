// Animator: a state machine driven by named boolean parameters ("pause", "victory", "frost"...).
// The game only sets and reads parameters; what each state looks like is content, played by the
// front end from the parameter values and how long ago each last changed (in real time).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator : public ComponentOf<Animator> {
 public:
  struct Parameter {
    std::string name;
    bool value = false;
    double changedAt = -1.0;  // real seconds; -1 when never set since the scene was built
  };

  // Declares a parameter with its value in the scene (the state the object starts in).
  void DefineBool(std::string name, bool initial = false);
  // Setting an unknown parameter declares it; setting the same value keeps its change time.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Real seconds since the parameter last changed; a large number if it never changed.
  double SecondsSinceChange(std::string_view name) const;
  const std::vector<Parameter>& Parameters() const { return parameters_; }

 private:
  Parameter* FindParameter(std::string_view name);
  const Parameter* FindParameter(std::string_view name) const;
  double RealNow() const;

  std::vector<Parameter> parameters_;
};

}  // namespace engine
