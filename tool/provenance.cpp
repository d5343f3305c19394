/*
 * Provenance builds a JSON record of what made a result: the command, the rule as digits or
 * numbers with its SHA-256, the parameters, the UTC start time and the elapsed seconds. A rule can
 * be given at construction or set later, and a call to resumed adds a checkpoint's digest and
 * carries its earlier seconds into the total. textChunks turns the same record into picture text
 * pairs, and provenanceProblem checks a record read back against the command and this version.
 */
#include "tool/provenance.h"

#include <algorithm>
#include <ctime>

#include "ondrix/datafiles/sha256.h"
#include "ondrix/datafiles/textformats.h"

namespace ondrix::tool {

using json = nlohmann::ordered_json;

Provenance::Provenance(std::string command) : command_(std::move(command)) {
  // The start is kept twice: the steady clock in the header times the run, and this wall-clock UTC
  // text records when it began; the 20 formatted characters fit the 32-byte buffer.
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  startedUtc_ = text;
}

std::string ruleSha256(const RuleTable& rule) { return sha256Hex(rule); }

json ruleJson(const RuleTable& rule) {
  try {
    // ruleText throws std::invalid_argument when an entry cannot be written as one digit, so, for
    // example, an entry of 12 makes the whole rule a list of numbers.
    return ruleText(rule);
  } catch (const std::invalid_argument&) {
    return std::vector<int>(rule.begin(), rule.end());
  }
}

// Replaces any rule set before; record copies both keys in right after the command.
void Provenance::rule(const RuleTable& rule) { rule_ = {{"rule", ruleJson(rule)}, {"rule_sha256", sha256Hex(rule)}}; }

json Provenance::record() const {
  json out = {{"ondrix_version", ONDRIX_VERSION}, {"command", command_}};
  // With no rule set, rule_ is null and iterates as empty, so the record then has no rule keys.
  for (const auto& [key, value] : rule_.items()) out[key] = value;
  out["parameters"] = parameters_;
  out["started_utc"] = startedUtc_;
  // Computed on each call, so two records of one run differ here.
  out["seconds"] = seconds();
  if (!resumed_.is_null()) out["resumed"] = resumed_;
  return out;
}

void Provenance::resumed(const std::string& checkpointSha256, double secondsBefore) {
  resumed_ = {{"checkpoint_sha256", checkpointSha256}, {"seconds_before", secondsBefore}};
  secondsBefore_ = secondsBefore;
}

double Provenance::seconds() const {
  // The steady clock is used so that a change to the system clock cannot change the time taken.
  return secondsBefore_ + std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

std::vector<std::pair<std::string, std::string>> Provenance::textChunks() const {
  const json r = record();
  std::vector<std::pair<std::string, std::string>> chunks = {{"Software", "ondrix-tool " ONDRIX_VERSION}};
  for (const auto& [key, value] : r.items()) {
    // Strings are written bare and everything else as compact JSON, so the parameters object
    // becomes one line of text.
    if (key != "ondrix_version" && key != "seconds" && key != "started_utc" && key != "resumed") chunks.emplace_back("ondrix " + key, value.is_string() ? value.get<std::string>() : value.dump());
  }
  return chunks;
}

std::string provenanceProblem(const json& result, const std::string& command) {
  const auto p = result.find("provenance");
  if (p == result.end() || !p->is_object()) return "it says nothing of what made it (no \"provenance\")";
  // Shown as written, or quoted with its escapes when it holds a line end
  // or another control character: a refusal is one line.
  const auto text = [&](const char* key) {
    const auto v = p->find(key);
    if (v == p->end() || !v->is_string()) return std::string("?");
    const std::string s = v->get<std::string>();
    // Any byte below 0x20 makes the value its quoted JSON form, so a newline shows as \n.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }) ? v->dump() : s;
  };
  // A missing or non-string command reads as "?", which never matches a real command.
  if (text("command") != command) return "a result of " + text("command") + ", not of " + command;
  if (text("ondrix_version") != ONDRIX_VERSION) {
    return "made by ondrix-tool " + text("ondrix_version") + ", not " ONDRIX_VERSION + ", whose " + command +
           " may give other results";
  }
  return {};
}

}  // namespace ondrix::tool
