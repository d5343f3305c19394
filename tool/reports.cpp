/*
 * Writes the tool's results (searches, enumerations, any-width enumerations, collisions, hunts,
 * catalogues and checkpoints) as JSON, and reads enumerations, hunt stretches and checkpoints
 * back. Reading refuses with ToolError and exitInput at the first bad field: parseResult bounds
 * nesting before parsing, wholeIn and wholeField check each number's range, and provenanceProblem
 * and sealProblem check where a file came from and that it is unchanged. Sealing hashes a
 * canonical dump with the digest and per-run times removed, then stores the digest in the
 * provenance, or at the top level when there is no provenance. A result must be complete before
 * seal is called, and readers check provenance and seal before they read any field.
 */
#include "tool/reports.h"

#include <algorithm>
#include <climits>

#include "ondrix/datafiles/sha256.h"

#include "ondrix/datafiles/files.h"
#include "ondrix/datafiles/textformats.h"
#include "tool/inputs.h"
#include "tool/provenance.h"

namespace ondrix::tool {

namespace {

// The widest phase of a finding, or 0 when it does not come back alone,
// with the gaps a soliton may have between its cells.
std::int32_t widestPhase(const RuleTable& rule, std::int32_t code, std::int32_t period, std::int32_t shift) {
  const auto s = describeSoliton(rule, codeDigits(code), period, shift);
  return s ? s->width : 0;
}

const char* outcomeName(Outcome o) {
  // Any outcome other than passed or changed is named debris.
  return o == Outcome::passed ? "passed" : o == Outcome::changed ? "changed" : "debris";
}

// The library's tag ("[json.exception.kind.N] ") left out of its message.
std::string jsonWhy(const json::exception& e) {
  const std::string why = e.what();
  const auto tag = why.find("] ");
  // A message with no "] " is kept whole; otherwise everything up to and including the first "] "
  // is cut off.
  return why.substr(tag == std::string::npos ? 0 : tag + 2);
}

// A whole number of a result in least..most, or a ToolError naming it.
std::int64_t wholeField(const json& j, const char* key, std::int64_t least, std::int64_t most, const std::string& name) {
  // A missing key makes at throw a json exception, which each caller turns into a "not a …"
  // refusal; wholeIn also refuses floats, so the get below cannot overflow.
  const json& v = j.at(key);
  if (!wholeIn(v, least, most)) {
    throw ToolError(exitInput, name + ": \"" + key + "\" must be a whole number from " + std::to_string(least) + " to " +
                                   std::to_string(most) + ", not " + v.dump());
  }
  return v.get<std::int64_t>();
}

// The "shard" of a result, [index, count], when it has one.
void readShard(const json& j, const std::string& name, int& index, int& count) {
  // Without a shard, index and count keep the values the caller gave them.
  if (!j.contains("shard")) return;
  const json& shard = j["shard"];
  // The count is bounded by INT_MAX and the index is kept below it, so get<int> cannot overflow;
  // [0, 1] is accepted and [2, 2] is refused.
  if (!shard.is_array() || shard.size() != 2 || !shard[0].is_number_integer() || !shard[1].is_number_integer() ||
      shard[1].get<std::int64_t>() < 1 || shard[1].get<std::int64_t>() > INT_MAX || shard[0].get<std::int64_t>() < 0 ||
      shard[0].get<std::int64_t>() >= shard[1].get<std::int64_t>()) {
    throw ToolError(exitInput, name + ": \"shard\" must be [index, count] with 0 <= index < count, not " + shard.dump());
  }
  index = shard[0].get<int>();
  count = shard[1].get<int>();
}

// The rule a provenance names: its digits, or its 162 entries as numbers.
RuleTable ruleFromJson(const json& rule) {
  // Every failure here is a std::invalid_argument, which callers report as a fault of the rule.
  if (rule.is_string()) return parseRuleText(rule.get<std::string>());
  RuleTable table{};
  if (!rule.is_array() || rule.size() != table.size()) throw std::invalid_argument("a rule holds 162 entries");
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (!wholeIn(rule[k], 0, 255)) throw std::invalid_argument("a rule's entries are bytes");
    table[k] = rule[k].get<std::uint8_t>();
  }
  return table;
}

}  // namespace

// Counts the deepest bracket nesting without parsing. Brackets inside strings are ignored, a
// backslash skips the next byte so \" does not end a string, and a stray closer cannot take the
// depth below 0. For {"a":[1,"]"]} the { gives 1, the [ gives 2, the quoted ] is skipped, and the
// result is 2.
std::size_t jsonDepth(std::span<const std::uint8_t> bytes) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const std::uint8_t b : bytes) {
    if (inString) {
      if (escaped) escaped = false;
      else if (b == '\\') escaped = true;
      else if (b == '"') inString = false;
    } else if (b == '"') {
      inString = true;
    } else if (b == '[' || b == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((b == ']' || b == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// The bounds are __int128 so that one test covers both UINT64_MAX and INT64_MIN.
bool wholeIn(const json& v, __int128 least, __int128 most) {
  // Read as what it is: an unsigned number past 2^63 is not a negative one,
  // and a float is no whole number (converting one out of range is undefined).
  const __int128 n = v.is_number_unsigned() ? __int128{v.get<std::uint64_t>()}
                     : v.is_number_integer() ? __int128{v.get<std::int64_t>()}
                                             : least - 1;
  return n >= least && n <= most;
}

json parseResult(std::span<const std::uint8_t> bytes, const std::string& name, const std::string& what) {
  // The library reads nesting of any depth, but copying, comparing or
  // printing what it read recurses once a level: a hostile file of a
  // million brackets would end the tool on a stack overflow.
  if (jsonDepth(bytes) > jsonDepthLimit) {
    throw ToolError(exitInput, name + ": not " + what + " (nested deeper than " + std::to_string(jsonDepthLimit) + " levels)");
  }
  try {
    // A parse failure becomes an input refusal that gives the library's reason without its tag.
    return json::parse(bytes.begin(), bytes.end());
  } catch (const json::exception& bad) {
    throw ToolError(exitInput, name + ": not " + what + " (" + jsonWhy(bad) + ")");
  }
}

namespace {

// The provenance's fields that tell of one run rather than of its result.
bool runTimeField(const std::string& key) {
  // result_sha256 is the digest itself, so it cannot be part of what the digest covers.
  return key == "started_utc" || key == "seconds" || key == "resumed" || key == "result_sha256";
}

// Where a result keeps its digest: in its provenance as "result_sha256",
// else at its top as "sha256"; no place when it is no object.
template <class Json>
std::pair<Json*, const char*> digestPlace(Json& j) {
  // For a non-object there is no home, so seal writes nothing and sealProblem reports a missing
  // digest.
  if (!j.is_object()) return {nullptr, "sha256"};
  const auto p = j.find("provenance");
  // The template returns a pointer inside j, const or not, so seal and sealProblem share one
  // choice of place.
  if (p != j.end() && p->is_object()) return {&*p, "result_sha256"};
  return {&j, "sha256"};
}

}  // namespace

std::string contentDigest(const json& j) {
  // Sorted keys and no spaces: the same content gives the same text,
  // whatever order a reader (Python, say) kept the keys in.
  nlohmann::json canonical = nlohmann::json::parse(j.dump());
  if (canonical.is_object()) {
    // The digest is removed before hashing, so a sealed file hashes the same as it did before it
    // was sealed.
    canonical.erase("sha256");
    canonical.erase("seconds");  // a checkpoint's time so far
    if (auto p = canonical.find("provenance"); p != canonical.end() && p->is_object()) {
      // erase returns the next iterator, so the loop only moves on by hand when it keeps a field;
      // two runs with the same result, begun at different times, give the same digest.
      for (auto field = p->begin(); field != p->end();) field = runTimeField(field.key()) ? p->erase(field) : std::next(field);
    }
  }
  const std::string text = canonical.dump();
  return sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void seal(json& j) {
  const std::string digest = contentDigest(j);
  // Sealing again gives the same digest, because contentDigest ignores the old one.
  if (const auto [home, key] = digestPlace(j); home) (*home)[key] = digest;
}

std::string sealProblem(const json& j) {
  const auto [home, key] = digestPlace(j);
  if (!home || !home->contains(key)) {
    return std::string("it carries no digest (\"") + key + "\"): it was written by an earlier ondrix-tool";
  }
  // A digest that is not a string is treated as a mismatch.
  if (!home->at(key).is_string() || home->at(key).get<std::string>() != contentDigest(j)) {
    return std::string("it does not match its digest (\"") + key + "\"): it was changed or damaged after it was written";
  }
  return {};
}

json catalogueJson(const Catalogue& c) {
  json types = json::array();
  for (int k = 0; k < catalogueTypes; ++k) {
    types.push_back({{"type", k},
                     {"code", c.solitonCode[k]},
                     {"period", c.solitonPeriod[k]},
                     {"shift", c.solitonShift[k]},
                     {"cells", codeLetters(c.solitonCode[k])}});
  }
  return {{"types", types}};
}

std::vector<std::uint8_t> catalogueBytes(const Catalogue& c, const std::string& name, const json& provenance) {
  // The suffix test is case-sensitive, so "cat.JSON" gets the image form; only the .json form
  // carries the provenance, written with two-space indents and a final newline.
  if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0) return translateLineEnds(catalogueImage(c));
  json j = catalogueJson(c);
  j["provenance"] = provenance;
  const std::string text = j.dump(2) + "\n";
  return {text.begin(), text.end()};
}

std::string digitLetters(const Digits& d) {
  std::string out;
  // Each digit indexes the letters, so {0, 2, 1} gives "ACB".
  for (std::uint8_t c : d) out += "ABC"[c];
  return out;
}

json searchJson(const RuleTable& rule, const SearchFindings& findings) {
  // A fresh catalogue is filled from the findings only to report its Nsol and Nstrun counts.
  Catalogue c;
  enterFindings(c, findings);
  json found = json::array();
  for (const FoundSoliton& s : findings.solitons) {
    found.push_back({{"code", s.code},
                     {"period", s.period},
                     {"shift", s.shift},
                     {"speed", solitonSpeed(s.shift, s.period)},
                     {"width", widestPhase(rule, s.code, s.period, s.shift)},
                     {"cells", codeLetters(s.code)}});
  }
  return {{"nsol", c.Nsol}, {"nstrun", c.Nstrun}, {"solitons", found}};
}

namespace {

// An entry as both enumerations list it.
json entryJson(const EnumeratedSoliton& s) {
  // A code of 0 marks an entry that has no narrow code, and it is written as null; an empty twin
  // is also written as null.
  return {{"code", s.code > 0 ? json(s.code) : json(nullptr)},
          {"code64", s.code64},
          {"period", s.period},
          {"shift", s.shift},
          {"speed", s.speed},
          {"width", s.width},
          {"cells", digitLetters(s.cells)},
          {"twin_cells", s.twinCells.empty() ? json(nullptr) : json(digitLetters(s.twinCells))}};
}

// An entry of the search of any width: with its narrowest phase and mark.
json anyWidthEntry(const AnyWidthSoliton& a) {
  json out = entryJson(a.entry);
  if (a.entry.code64 == 0) out["code64"] = nullptr;  // wider than 40 cells
  out["narrowest"] = a.entry.narrowest;
  out["on_cycle"] = a.onCycle;
  return out;
}

}  // namespace

json enumerationJson(const Enumeration& e, const std::string& rule) {
  json list = json::array();
  for (const auto& s : e.solitons) {
    list.push_back(entryJson(s));
    // seed_search is added only here, so collision reports and any-width entries leave it out.
    list.back()["seed_search"] = s.seedSearch;
  }
  json out = {{"rule", rule}, {"max_width", e.maxWidth}, {"max_period", e.maxPeriod}};
  // An unsharded run writes no shard, and readShard then leaves the reader's defaults as they are.
  if (e.shardCount > 1) out["shard"] = {e.shardIndex, e.shardCount};
  out["candidates"] = e.candidates;
  out["rows"] = e.rows;
  out["side_by_side"] = e.sideBySide;
  out["side_by_side_codes"] = e.sideBySideCodes;
  out["entries"] = e.solitons.size();
  out["shapes"] = e.shapes();
  out["solitons"] = list;
  return out;
}

json anyWidthJson(const AnyWidthEnumeration& e, const std::string& rule) {
  json solitons = json::array(), families = json::array(), searches = json::array();
  for (const auto& s : e.solitons) solitons.push_back(anyWidthEntry(s));
  for (const auto& f : e.families) {
    json members = json::array();
    for (const auto& m : f.members) members.push_back(anyWidthEntry(m));
    families.push_back({{"period", f.period},
                        {"shift", f.shift},
                        {"kind", f.sideBySide ? "train" : "family"},
                        {"left", digitLetters(f.left)},
                        {"repeat", digitLetters(f.repeat)},
                        {"right", digitLetters(f.right)},
                        {"states", f.states},
                        {"members", members}});
  }
  for (const auto& s : e.searches) {
    searches.push_back({{"period", s.period},
                        {"shift", s.shift},
                        {"state_cells", s.stateBits},
                        {"from", s.fromRight ? "right" : "left"},
                        {"states", s.states},
                        {"live_states", s.liveStates},
                        {"paths", s.paths},
                        {"cycles", s.cycles},
                        {"bytes", s.bytes},
                        {"seconds", s.seconds},
                        {"refused", s.refused.empty() ? json(nullptr) : json(s.refused)}});
  }
  json out = {{"rule", rule}, {"any_width", true}, {"max_period", e.maxPeriod}, {"list_width", e.listWidth}};
  // A shift of 0 or less means no fixed shift and is written as null.
  out["shift"] = e.shift > 0 ? json(e.shift) : json(nullptr);
  out["complete"] = e.complete();
  out["side_by_side"] = e.sideBySide;
  out["entries"] = e.solitons.size();
  out["solitons"] = solitons;
  out["families"] = families;
  out["searches"] = searches;
  return out;
}

Enumeration enumerateFor(const RuleTable& rule, const std::string& ruleName, int width, int period, unsigned threads,
                         Poll* poll, int shardIndex, int shardCount, const Resumable& resumable) {
  EnumerateOptions options;
  options.shardIndex = shardIndex;
  options.shardCount = shardCount;
  options.resume = resumable.from;
  options.checkpoint = resumable.write;
  options.checkpointEvery = resumable.every;
  options.maxWidth = width;
  options.maxPeriod = period;
  options.threads = threads;
  options.poll = poll;
  try {
    return enumerateSolitons(rule, options);
  } catch (const std::invalid_argument& bad) {
    // Bad options from the enumeration are reported under the rule's name.
    throw ToolError(exitInput, ruleName + ": " + bad.what());
  }
}

Enumeration enumerationFromJson(const json& j, const std::string& name) {
  Enumeration e;
  try {
    // Checks run in this order: command and version first, then the seal, then each field. A
    // missing key anywhere throws a json exception, reported as "not an enumeration".
    const std::string problem = provenanceProblem(j, "enumerate");
    if (!problem.empty()) throw ToolError(exitInput, name + ": " + problem);
    if (const std::string sealed = sealProblem(j); !sealed.empty()) throw ToolError(exitInput, name + ": " + sealed);
    const json& made = j.at("provenance");
    // The rule is taken from the sealed provenance rather than from the top-level "rule" text.
    e.rule = ruleFromJson(made.at("rule"));
    e.maxWidth = static_cast<int>(wholeField(j, "max_width", 1, enumerateWidthLimit, name));
    e.maxPeriod = static_cast<int>(wholeField(j, "max_period", 1, enumeratePeriodLimit, name));
    readShard(j, name, e.shardIndex, e.shardCount);
    // The shard it says it is, as it was asked to be.
    const json& asked = made.at("parameters");
    // The shards are compared as JSON arrays, so a provenance that asked for [1, 4] must match a
    // result of [1, 4] exactly.
    if (asked.contains("shard") && asked.at("shard") != json::array({e.shardIndex, e.shardCount})) {
      throw ToolError(exitInput, name + ": its shard and the shard its provenance asked for differ");
    }
    e.candidates = wholeField(j, "candidates", 0, INT64_MAX, name);
    e.rows = wholeField(j, "rows", 0, INT64_MAX, name);
    const json& codes = j.at("side_by_side_codes");
    // An empty list passes, and it gives no side-by-side codes.
    if (!codes.is_array() || !std::all_of(codes.begin(), codes.end(), [](const json& c) { return wholeIn(c, 0, UINT64_MAX); })) {
      throw ToolError(exitInput, name + ": \"side_by_side_codes\" must be a list of whole numbers from 0 to 2^64-1");
    }
    e.sideBySideCodes = codes.get<std::vector<std::uint64_t>>();
    e.sideBySide = std::ssize(e.sideBySideCodes);
    for (const json& s : j.at("solitons")) {
      EnumeratedSoliton entry;
      // code64 names every entry; code only those of 19 cells at most.
      entry.code = s.at("code").is_null() ? 0 : static_cast<std::int32_t>(wholeField(s, "code", 1, INT32_MAX, name));
      if (s.contains("code64") && !wholeIn(s.at("code64"), 0, UINT64_MAX)) {
        throw ToolError(exitInput, name + ": an entry's \"code64\" must be a whole number from 0 to 2^64-1");
      }
      // Without code64, the entry's code64 is taken from its code.
      entry.code64 = s.contains("code64") ? s.at("code64").get<std::uint64_t>() : static_cast<std::uint64_t>(entry.code);
      entry.period = static_cast<std::int32_t>(wholeField(s, "period", 1, enumeratePeriodLimit, name));
      entry.shift = static_cast<std::int32_t>(wholeField(s, "shift", INT32_MIN, INT32_MAX, name));
      entry.speed = static_cast<std::int32_t>(wholeField(s, "speed", INT32_MIN, INT32_MAX, name));
      entry.width = static_cast<std::int32_t>(wholeField(s, "width", 1, INT32_MAX, name));
      entry.cells = codeDigits64(entry.code64);
      // The cells come from code64 alone, so they must be non-empty and within code64WidthLimit,
      // and a code that is given must equal code64.
      if (entry.cells.empty() || std::ssize(entry.cells) > code64WidthLimit ||
          (entry.code != 0 && static_cast<std::uint64_t>(entry.code) != entry.code64)) {
        throw ToolError(exitInput, name + ": an entry's code and code64 disagree, or name no cells");
      }
      if (s.contains("twin_cells") && !s.at("twin_cells").is_null()) {
        try {
          entry.twinCells = letterDigits(s.at("twin_cells").get<std::string>());
        } catch (const std::invalid_argument&) {
          throw ToolError(exitInput, name + ": an entry's \"twin_cells\" is not a row of A, B and C: " + s.at("twin_cells").dump());
        }
      }
      // get<bool> throws a json type error on anything but true or false, which is reported as not
      // an enumeration.
      entry.seedSearch = s.at("seed_search").get<bool>();
      e.solitons.push_back(entry);
    }
  } catch (const json::exception& bad) {
    throw ToolError(exitInput, name + ": not an enumeration (" + jsonWhy(bad) + ")");
  } catch (const std::invalid_argument& bad) {
    throw ToolError(exitInput, name + ": the rule of its provenance: " + bad.what());
  }
  return e;
}

json collisionJson(int a, int b, const Collision& c) {
  json products = json::array();
  for (const Product& p : c.products) products.push_back({{"type", p.type}, {"leftward", p.leftward}});
  return {{"a", a},
          {"b", b},
          {"outcome", outcomeName(c.outcome)},
          {"generations", c.generations},
          {"shift_a", c.shiftA},
          {"shift_b", c.shiftB},
          {"products", products}};
}

namespace {

// An entry as a collision report names it: without its speed and twin.
json solitonJson(const EnumeratedSoliton& s) {
  json out = entryJson(s);
  out.erase("speed");
  out.erase("twin_cells");
  return out;
}

}  // namespace

json pairCollisionsJson(int a, int b, const PairCollisions& p, const std::map<std::uint64_t, int>& types) {
  json list = json::array();
  for (const PairCollision& c : p.collisions) {
    json products = json::array();
    for (const CollisionProduct& q : c.products) {
      // Any kind other than soliton or still is named oscillating.
      const char* kind = q.kind == CollisionProduct::Kind::soliton ? "soliton"
                         : q.kind == CollisionProduct::Kind::still ? "still"
                                                                   : "oscillating";
      json product = {{"kind", kind}};
      if (q.kind == CollisionProduct::Kind::soliton) {
        product["entry"] = solitonJson(q.entry);
        product["direction"] = q.direction;
        const auto type = types.find(q.entry.code64);
        // The type is looked up by code64 in the caller's map, and is null when that map has no
        // entry for it.
        product["type"] = type == types.end() ? json(nullptr) : json(type->second);
      } else {
        // Only a soliton product writes its whole entry; still and oscillating products carry just
        // the period.
        product["period"] = q.entry.period;
      }
      product["cells"] = digitLetters(q.cells);
      product["position"] = q.position;
      product["continues"] = q.continues.empty() ? json(nullptr) : json(q.continues);
      product["dx"] = q.dx ? json(*q.dx) : json(nullptr);
      product["dt"] = q.dt ? json(*q.dt) : json(nullptr);
      products.push_back(product);
    }
    list.push_back({{"phase_b", c.phaseB},
                    {"start_b", c.startB},
                    {"start", c.start},
                    {"outcome", collisionOutcomeName(c.outcome)},
                    {"generations", c.generations},
                    {"products", products}});
  }
  return {{"a", a}, {"b", b}, {"soliton_a", solitonJson(p.a)}, {"soliton_b", solitonJson(p.b)},
          {"collisions_per_beat", p.expected}, {"collisions", list}};
}

json huntChoiceJson(const HuntChoice& c) {
  // A choice with no types is written as null.
  if (c.types.empty()) return nullptr;
  return {{"trial", c.trial}, {"score", c.score()}, {"speeds", c.speeds}, {"pairs", c.pairs},
          {"rule", std::vector<int>(c.rule.begin(), c.rule.end())}, {"rule_digits", ruleJson(c.rule)},
          {"rule_sha256", ruleSha256(c.rule)}};
}

HuntStretch huntStretchFromJson(const json& j, const std::string& name, std::string& problem) {
  try {
    // A problem of provenance is handed back to the caller, not thrown; the seal is checked only
    // when the provenance belongs to this version's hunt.
    problem = provenanceProblem(j, "hunt");
    // One of this version's hunts must be as it was written; of another
    // version or none, the problem is told once the stretches are checked.
    if (const std::string sealed = problem.empty() ? sealProblem(j) : ""; !sealed.empty()) {
      throw ToolError(exitInput, name + ": " + sealed);
    }
    HuntStretch s;
    s.name = name;
    s.from = wholeField(j, "from", 0, huntTrialLimit, name);
    s.trials = wholeField(j, "trials", 1, huntTrialLimit, name);
    readShard(j, name, s.shardIndex, s.shardCount);
    // A best that is not null must hold a rule; at throws when it has none.
    s.found = !j.at("best").is_null();
    if (s.found) {
      const json& rule = j["best"].at("rule");
      if (!rule.is_array() || !std::all_of(rule.begin(), rule.end(), [](const json& e) { return wholeIn(e, 0, 255); })) {
        throw ToolError(exitInput, name + ": the best's \"rule\" must be a list of whole numbers from 0 to 255");
      }
      s.rule = rule.get<std::vector<int>>();
      const json& t = j["best"].at("trial");
      // A trial that is not a whole number is read as -1, while trialText keeps it as written for
      // messages.
      s.trial = t.is_number_integer() ? t.get<std::int64_t>() : -1;
      s.trialText = t.dump();
    }
    return s;
  } catch (const json::exception& bad) {
    throw ToolError(exitInput, name + ": not a hunt result (" + jsonWhy(bad) + ")");
  }
}

json checkpointJson(const EnumerationCheckpoint& c, double seconds) {
  json rows = json::array();
  // Each row becomes the five-number array [x, y, width, period, shift] that readCheckpoint
  // expects.
  for (const auto& r : c.rows) rows.push_back({r.x, r.y, r.width, r.period, r.shift});
  json out = {{"checkpoint", "ondrix-tool enumerate"},
              {"rule", ruleJson(c.rule)},
              {"max_width", c.maxWidth},
              {"max_period", c.maxPeriod},
              {"shard", {c.shardIndex, c.shardCount}},
              {"units", c.units},
              {"units_done", c.unitsDone},
              {"candidates", c.candidates},
              {"seconds", seconds},
              {"rows", rows}};
  // A checkpoint has no provenance object, so its digest goes at the top as "sha256"; its
  // "seconds" field is left out of that digest.
  seal(out);
  return out;
}

namespace {

Checkpoint readCheckpoint(const json& j, const std::string& name) {
  Checkpoint read;
  EnumerationCheckpoint& c = read.done;
  try {
    if (const std::string problem = sealProblem(j); !problem.empty()) {
      throw ToolError(exitInput, name + ": " + problem);
    }
    // sealProblem has passed, so the top-level digest is present here.
    read.sha256 = j.at("sha256").get<std::string>();
    const json& seconds = j.at("seconds");
    // Written as !(>= 0) so that a NaN also fails; anything above 1e12 is refused.
    if (!seconds.is_number() || !(seconds.get<double>() >= 0) || seconds.get<double>() > 1e12) {
      throw ToolError(exitInput, name + ": \"seconds\" must be a time of 0 or more, not " + seconds.dump());
    }
    read.seconds = seconds.get<double>();
    c.rule = ruleFromJson(j.at("rule"));
    c.maxWidth = static_cast<int>(wholeField(j, "max_width", 1, enumerateWidthLimit, name));
    c.maxPeriod = static_cast<int>(wholeField(j, "max_period", 1, enumeratePeriodLimit, name));
    readShard(j, name, c.shardIndex, c.shardCount);
    c.units = wholeField(j, "units", 0, INT64_MAX, name);
    // units is read first, because it caps units_done.
    c.unitsDone = wholeField(j, "units_done", 0, c.units, name);
    c.candidates = wholeField(j, "candidates", 0, INT64_MAX, name);
    const json& rows = j.at("rows");
    if (!rows.is_array()) throw ToolError(exitInput, name + ": \"rows\" must be a list");
    for (const json& r : rows) {
      // Every field call checks the row's shape again, so a bad row is refused at its first field
      // with the whole row shown.
      const auto field = [&](std::size_t k, std::int64_t least, std::uint64_t most) {
        if (!r.is_array() || r.size() != 5) {
          throw ToolError(exitInput, name + ": a row of the checkpoint is not [x, y, width, period, shift]: " + r.dump());
        }
        const json& v = r.at(k);
        if (!wholeIn(v, least, most)) {
          throw ToolError(exitInput, name + ": a row of the checkpoint is out of range: " + r.dump());
        }
        return v;
      };
      EnumerationCheckpoint::Row row;
      row.x = field(0, 0, UINT64_MAX).get<std::uint64_t>();
      row.y = field(1, 0, UINT64_MAX).get<std::uint64_t>();
      row.width = field(2, 1, enumerateWidthLimit).get<int>();
      row.period = field(3, 1, enumeratePeriodLimit).get<int>();
      // A shift may be at most four times the period limit, on either side of 0.
      row.shift = field(4, -4 * enumeratePeriodLimit, 4 * enumeratePeriodLimit).get<std::int64_t>();
      c.rows.push_back(row);
    }
    // Each row a soliton of its rule and bounds, the counts in range of
    // each other: read now, not found out after the work.
    if (const std::string problem = checkpointProblem(c); !problem.empty()) {
      throw ToolError(exitInput, name + ": " + problem);
    }
  } catch (const json::exception& bad) {
    throw ToolError(exitInput, name + ": not a checkpoint of enumerate (" + jsonWhy(bad) + ")");
  } catch (const std::invalid_argument& bad) {
    throw ToolError(exitInput, name + ": the rule of the checkpoint: " + bad.what());
  }
  return read;
}

}  // namespace

Checkpoint checkpointFromJson(const json& j, const std::string& name) {
  // Another file given by mistake is not to be removed.
  if (!j.is_object() || !j.contains("checkpoint") || j.at("checkpoint") != "ondrix-tool enumerate") {
    throw ToolError(exitInput, name + ": not a checkpoint of enumerate");
  }
  try {
    return readCheckpoint(j, name);
  } catch (const ToolError& refused) {
    // Every other refusal keeps its exit code and adds the advice to remove the file and start
    // again.
    throw ToolError(refused.code, std::string(refused.what()) +
                                      "; a checkpoint cannot be gone on from unless it is whole: remove it (or give "
                                      "another --checkpoint) and start the run again");
  }
}

}  // namespace ondrix::tool
