// The hand-made level records, read from levels.json and checked before the play scene uses
// them. A bad record is named in the log and replaced by a safe one, so the game still starts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace content {

struct LevelRecord {
  std::string word;  // letters of the word; '_' is a gap
  int itemNo = 0;
};

struct LevelRules {
  size_t wordSlots = 9;          // slots in the word layout
  size_t handMadeLevels = 30;    // records the game needs
  std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";  // letters that have a template
};

// Every problem found, one line each, naming the record ("level 12 \"WORD\": ...").
std::vector<std::string> ValidateLevels(const std::vector<LevelRecord>& records, const LevelRules& rules = {});

// Parses the JSON text; problems are appended to `errors` and the bad parts skipped.
std::vector<LevelRecord> ParseLevels(const std::string& json, std::vector<std::string>& errors);

// The records to play: the file's, each problem logged once at error level, bad or missing
// records replaced by a word-less record with a few item kinds.
std::vector<LevelRecord> LoadLevels(const std::filesystem::path& file, engine::Log& log, const LevelRules& rules = {});

// The same, from the levels.json built into the program.
std::vector<LevelRecord> LoadBuiltInLevels(engine::Log& log, const LevelRules& rules = {});
const std::string& EmbeddedLevelsJson();

}  // namespace content
