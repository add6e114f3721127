// The game's number format strings.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/NumberFormat.h"

using engine::Format;
using engine::FormatArg;
using engine::FormatArgs;

namespace {

TEST(NumberFormat, FormatsTheGamesPatterns) {
  struct Case {
    std::string_view format;
    std::vector<FormatArg> args;
    std::string_view want;
  };
  // Zeros after the colon set a minimum number of digits, not counting the sign: 5 gives 05, 123
  // stays whole and -5 gives -05. Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3,
  // and a value that rounds to zero loses its minus. One bad placeholder makes the whole text come
  // back unchanged.
  const std::vector<Case> cases = {
      {"{0:0}", {12}, "12"},
      {"{0:0}", {0}, "0"},
      {"{0:00}", {5}, "05"},
      {"{0:00}", {123}, "123"},
      {"{0:00}:{1:00}", {5, 0}, "05:00"},
      {"{1:00}:{0:00}", {5, 0}, "00:05"},
      {"组合 x{0:0}", {3}, "组合 x3"},
      {"{0:0}", {1250}, "1250"},
      {"{0:0}", {-1250}, "-1250"},
      {"{0:00}", {-5}, "-05"},
      {"{0:0}", {2.5f}, "3"},
      {"{0:0}", {-2.5f}, "-3"},
      {"{0:0}", {2.49f}, "2"},
      {"{0:00}", {59.5}, "60"},
      {"{0:0}", {-0.4f}, "0"},
      {"{0:0}", {123456789.0}, "123456789"},
      {"{0:#}", {7}, "7"},
      {"{0}", {7}, "7"},
      {"{0}", {2.5f}, "2.5"},
      {"{{{0:0}}}", {4}, "{4}"},
      {"no placeholders", {}, "no placeholders"},
      // Malformed: returned as given.
      {"{0:0", {1}, "{0:0"},
      {"{1:0}", {1}, "{1:0}"},
      {"{0:0}", {}, "{0:0}"},
      {"{x}", {1}, "{x}"},
      {"{}", {1}, "{}"},
      {"{0:}", {1}, "{0:}"},
      {"{0:0.0}", {1}, "{0:0.0}"},
      {"a}b", {1}, "a}b"},
      {"{99999999999999999999}", {1}, "{99999999999999999999}"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatArgs(c.format, c.args), c.want) << "format " << c.format;

  // Format takes the values directly and lets their types differ: 9.6f rounds to 10 beside the int
  // 4, and a long long works as well.
  EXPECT_EQ(Format("{0:00}:{1:00}", 4, 9.6f), "04:10");
  EXPECT_EQ(Format("{0:0} / {1:0}", 7ll, -3), "7 / -3");
}

}  // namespace
