// The values that cross the Java bridge: what C++ passes to a static Java method (a 32-bit
// integer, a text, an object of ours exposed as a Java interface) and what Java passes back to a
// proxy (a 32-bit integer, a text or null). Texts are UTF-8 on our side.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class JavaProxy;

// A text argument of none is Java's null.
using JavaArg = std::variant<int32_t, std::optional<std::string>, std::shared_ptr<JavaProxy>>;
using JavaValue = std::variant<std::nullptr_t, int32_t, std::string>;

}  // namespace engine
