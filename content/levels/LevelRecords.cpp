/*
 * Turns level JSON into a list of records, replacing whatever is unusable, so both loaders return
 * at least rules.handMadeLevels entries. Each loader gets its text, runs ParseLevels, then passes
 * the records and the errors so far to Checked, which validates, logs and repairs. Problems travel
 * as strings and end up in the log as errors. A record's position is its level index, so a bad
 * entry is replaced in place and never dropped.
 */
#include "content/levels/LevelRecords.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace content {
namespace {
std::string Name(size_t index, const LevelRecord& r) { return "level " + std::to_string(index) + " \"" + r.word + "\""; }

// Integer division raises itemNo by one every three levels: indexes 0 to 2 give 1, index 7 gives
// 3. The empty word and positive itemNo pass ValidateLevels under any rules.
LevelRecord Fallback(size_t index) { return LevelRecord{"", 1 + static_cast<int>(index / 3)}; }
}  // namespace

std::vector<std::string> ValidateLevels(const std::vector<LevelRecord>& records, const LevelRules& rules) {
  std::vector<std::string> errors;
  if (records.size() < rules.handMadeLevels)
    errors.push_back("only " + std::to_string(records.size()) + " level records; the game needs " +
                     std::to_string(rules.handMadeLevels));
  for (size_t i = 0; i < records.size(); ++i) {
    const LevelRecord& r = records[i];
    // The size counts every char, so an '_' takes up a slot too.
    if (r.word.size() > rules.wordSlots)
      errors.push_back(Name(i, r) + ": " + std::to_string(r.word.size()) + " letters do not fit the " +
                       std::to_string(rules.wordSlots) + " word slots");
    for (char c : r.word)
      if (c != '_' && rules.letters.find(c) == std::string::npos)
        errors.push_back(Name(i, r) + ": no letter template for '" + std::string(1, c) + "'");
    if (r.itemNo < 0) errors.push_back(Name(i, r) + ": itemNo " + std::to_string(r.itemNo) + " is negative");
  }
  return errors;
}

std::vector<LevelRecord> ParseLevels(const std::string& json, std::vector<std::string>& errors) {
  std::vector<LevelRecord> records;
  // The false argument turns parse exceptions off; malformed text yields a discarded value, which
  // the next test catches.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
    errors.push_back("the level file is not an object with a \"levels\" array");
    return records;
  }
  for (const auto& entry : doc["levels"]) {
    const size_t index = records.size();
    LevelRecord r;
    if (!entry.is_object() || !entry.contains("word") || !entry["word"].is_string() || !entry.contains("itemNo") ||
        !entry["itemNo"].is_number_integer()) {
      errors.push_back("level " + std::to_string(index) + ": needs a string \"word\" and a whole number \"itemNo\"");
      // Every pass of the loop pushes exactly one record, which keeps index equal to the entry's
      // place in the array.
      records.push_back(Fallback(index));
      continue;
    }
    r.word = entry["word"].get<std::string>();
    r.itemNo = entry["itemNo"].get<int>();
    records.push_back(std::move(r));
  }
  return records;
}

namespace {
std::vector<LevelRecord> Checked(std::vector<LevelRecord> records, std::vector<std::string> errors, engine::Log& log,
                                 const LevelRules& rules) {
  // Runs before the repair below, so the log describes the records as they were read.
  for (const std::string& e : ValidateLevels(records, rules)) errors.push_back(e);
  for (const std::string& e : errors) log.Error("levels: " + e);

  // Keep the game playable: every bad record becomes a plain one, and missing ones are added.
  std::vector<LevelRecord> single(1);
  for (size_t i = 0; i < records.size(); ++i) {
    single[0] = records[i];
    // A minimum of 0 keeps the count check from failing this one-record list. The messages would
    // all say level 0, so only their presence is used.
    if (!ValidateLevels(single, LevelRules{rules.wordSlots, 0, rules.letters}).empty()) records[i] = Fallback(i);
  }
  while (records.size() < rules.handMadeLevels) records.push_back(Fallback(records.size()));
  return records;
}
}  // namespace

std::vector<LevelRecord> LoadLevels(const std::filesystem::path& file, engine::Log& log, const LevelRules& rules) {
  std::vector<std::string> errors;
  std::vector<LevelRecord> records;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // With no records, Checked builds the whole list from fallbacks.
    errors.push_back("cannot read " + file.string());
  } else {
    std::stringstream text;
    text << in.rdbuf();
    records = ParseLevels(text.str(), errors);
  }
  return Checked(std::move(records), std::move(errors), log, rules);
}

std::vector<LevelRecord> LoadBuiltInLevels(engine::Log& log, const LevelRules& rules) {
  std::vector<std::string> errors;
  std::vector<LevelRecord> records = ParseLevels(EmbeddedLevelsJson(), errors);
  return Checked(std::move(records), std::move(errors), log, rules);
}

}  // namespace content
