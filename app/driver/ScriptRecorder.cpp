/*
 * Turns a running game into lines of the script language. Lines go out at once except for frames:
 * equal frame lengths are counted in stepCount_ and written as one step line. Input flushes that
 * count first, so the file keeps the order in which input and frames came. Open comes first, then
 * Start, which writes seed and settings ahead of boot; input and frames arriving before Start are
 * dropped.
 */
#include "app/driver/ScriptRecorder.h"

#include <charconv>
#include <variant>

#include "engine/settings/Settings.h"

namespace driver {

std::string ScriptRecorder::Open(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return "record: " + file.string() + " is a folder";
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) return "record: cannot write " + file.string();
  Line("# A game recorded by trinket --record; replay it with trinket-sim --script FILE or trinket --events FILE.");
  return {};
}

std::string ScriptRecorder::Exact(float value) {
  // to_chars writes no terminating zero, so the text's end comes from result.ptr; it also ignores
  // the locale, so the decimal mark is always a point.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void ScriptRecorder::Line(const std::string& text) {
  if (!out_.is_open()) return;
  out_ << text << '\n';
  out_.flush();
}

void ScriptRecorder::Start(uint64_t seed, glm::ivec2 window, const engine::Settings& settings) {
  if (!out_.is_open() || started_) return;
  started_ = true;
  // The replay draws points in game-view coordinates, so the window only tells where it was played.
  Line("# window " + std::to_string(window.x) + " " + std::to_string(window.y));
  Line("seed " + std::to_string(seed));
  for (const auto& [key, value] : settings.Values()) {
    if (key.find_first_of(" \t#\r\n") != std::string::npos) {
      Line("# stored key not writable as a script word, left out: " + std::to_string(key.size()) + " bytes");
      continue;
    }
    if (const int* i = std::get_if<int>(&value)) Line("set int " + key + " " + std::to_string(*i));
    else Line("set float " + key + " " + Exact(std::get<float>(value)));
  }
  Line("boot");
}

void ScriptRecorder::FlushStep() {
  if (stepCount_ == 0) return;
  Line("step " + Exact(stepSeconds_) + (stepCount_ > 1 ? " " + std::to_string(stepCount_) : std::string()));
  stepCount_ = 0;
}

void ScriptRecorder::Pointer(ScriptCommand::Kind kind, glm::vec2 screen) {
  if (!started_) return;
  FlushStep();
  const char* word = kind == ScriptCommand::Kind::Down ? "down" : kind == ScriptCommand::Kind::Up ? "up" : "move";
  // frame_ counts the frames already run, so input before the first one is marked frame 0.
  Line(std::string(word) + " " + Exact(screen.x) + " " + Exact(screen.y) + "  # frame " + std::to_string(frame_));
}

void ScriptRecorder::Key(const std::string& name) {
  if (!started_) return;
  FlushStep();
  Line("keypress " + name + "  # frame " + std::to_string(frame_));
}

void ScriptRecorder::App(bool background) {
  if (!started_) return;
  FlushStep();
  Line(std::string("app ") + (background ? "background" : "foreground") + "  # frame " + std::to_string(frame_));
}

void ScriptRecorder::Frame(float seconds) {
  if (!started_) return;
  // A new length or a full run ends the line: with 61 frames of 0.5, the 61st call writes "step
  // 0.5 60" and then starts the next count at 1.
  if (stepCount_ > 0 && (seconds != stepSeconds_ || stepCount_ >= kLongestRun)) FlushStep();
  stepSeconds_ = seconds;
  ++stepCount_;
  ++frame_;
}

// The destructor calls this too; after a first call the count is zero and the stream closed, so a
// second one does nothing.
void ScriptRecorder::Close() {
  FlushStep();
  if (out_.is_open()) out_.close();
}

}  // namespace driver
