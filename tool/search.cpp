// search and enumerate: the solitons of a rule, found by seeds, by trying
// every row, or by building space-times column by column.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <optional>

#include "ondrix/solitons/anywidth.h"
#include "ondrix/solitons/enumerate.h"
#include "ondrix/solitons/search.h"
#include "ondrix/solitons/shipdata.h"
#include "tool/commands.h"
#include "tool/inputs.h"
#include "tool/outputs.h"
#include "tool/progress.h"
#include "tool/provenance.h"
#include "tool/reports.h"

namespace ondrix::tool {

// Picks where the human-readable report goes. When any of the given outputs is "-", the report
// moves to stderr so it never mixes with that output. With --json as well, both would need stdout,
// so that is a usage error. Otherwise the report goes to stdout.
std::FILE* reportStream(std::initializer_list<const std::string*> outputs, bool json) {
  for (const std::string* o : outputs) {
    if (!isStandardOutput(*o)) continue;
    if (json) throw ToolError(exitUsage, "--json and an output to - (standard output) cannot share standard output");
    return stderr;
  }
  return stdout;
}

namespace {

// Count and noun, e.g. plural(1, "row", "rows") gives "1 row", and 0 or 2 give "0 rows" and "2
// rows".
std::string plural(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Reads the rule and runs the seed search with a Job for progress. It enters the findings into a
// catalogue for Nsol, Nstrun and the saved file, then prints either the JSON or a table.
int search(const SearchArgs& a) {
  const RuleTable rule = readRule(a.rule);
  requireWritable(a.save);
  // Checked before the search runs, so a --json / "-" conflict fails at once rather than after the
  // work.
  std::FILE* report = reportStream({&a.save}, a.json);
  Provenance made("search", rule);
  made.parameters() = {{"ring", a.ring}, {"threads", a.threads}, {"save", a.save}};
  Job job("search", seedCount);
  SearchOptions options;
  options.threads = a.threads;
  options.poll = job.poll();
  const SearchFindings findings = findSolitons(rule, a.ring, options);
  Catalogue c;
  // The catalogue, not the findings, supplies the header counts and the bytes written by --save.
  enterFindings(c, findings);
  json found = searchJson(rule, findings);
  // The save is written in both modes and before anything is printed, with the same provenance the
  // JSON gets.
  if (!a.save.empty()) writeOutput(a.save, catalogueBytes(c, a.save, made.record()));
  if (a.json) {
    // searchJson leaves provenance to its caller, so only the printed JSON carries it.
    found["provenance"] = made.record();
    std::cout << found.dump(2) << "\n";
    return 0;
  }
  std::fprintf(report, "Nsol %d  Nstrun %d\n%5s %10s %6s %5s %5s %5s  %s\n", c.Nsol, c.Nstrun, "index", "code", "period",
               "shift", "speed", "width", "cells");
  int index = 0;
  // The table is read back from the JSON just built, so table and JSON show the same values.
  for (const auto& s : found["solitons"]) {
    const int width = s["width"].get<int>();  // 0: the finding does not come back alone
    std::fprintf(report, "%5d %10d %6d %5d %5d %5s  %s\n", index++, s["code"].get<int>(), s["period"].get<int>(),
                 s["shift"].get<int>(), s["speed"].get<int>(), width ? std::to_string(width).c_str() : "-",
                 s["cells"].get<std::string>().c_str());
  }
  return 0;
}

namespace {

// "i/n" as shard i of n, 0 <= i < n <= 1000000: digits, a slash, digits.
std::pair<int, int> shardOf(const std::string& text) {
  // Parses "I/N" by hand, e.g. "3/8": the slash is at 1, number(0,1) is 3 and number(2,3) is 8,
  // giving {3, 8}. Signs, spaces, an empty side and a missing slash all end as -1 and are refused.
  const auto slash = text.find('/');
  const auto number = [&](std::size_t from, std::size_t to) {
    // At most 7 digits keeps v below 10^7, so the int cannot overflow and "1000000" still parses.
    // Leading zeros such as "03" are taken.
    if (to <= from || to - from > 7) return -1;
    int v = 0;
    for (std::size_t i = from; i < to; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      v = 10 * v + (text[i] - '0');
    }
    return v;
  };
  const int index = slash == std::string::npos ? -1 : number(0, slash);
  const int count = slash == std::string::npos ? -1 : number(slash + 1, text.size());
  // Rejects a count of 0, a count over 1000000 and an index not below the count, e.g. "8/8".
  if (index < 0 || count < 1 || count > 1000000 || index >= count) {
    throw ToolError(exitUsage, "--shard " + text + ": give I/N, shard I from 0 to N-1 of N shards (N up to 1000000)");
  }
  return {index, count};
}

// The shards' JSON, each once, as the one run would give it; the rule's
// name as the first shard gives it.
Enumeration mergedShards(const std::vector<std::string>& files, std::string& ruleName) {
  // Each file is read with the resultFileLimit cap and parsed with the depth check.
  // enumerationFromJson refuses any file that is not an enumeration, naming the file.
  std::vector<Enumeration> shards;
  for (const std::string& file : files) {
    const json j = parseResult(readBounded(file, resultFileLimit, "an enumeration"), file, "an enumeration");
    // enumerate passes an empty name for --merge, so the first shard with a string "rule" sets it
    // and later shards cannot change it.
    if (ruleName.empty() && j.contains("rule") && j["rule"].is_string()) ruleName = j["rule"].get<std::string>();
    shards.push_back(enumerationFromJson(j, file));
  }
  try {
    return mergeEnumerations(std::move(shards));
  } catch (const std::invalid_argument& bad) {
    // A core refusal to merge, such as mismatched shards, becomes an input error rather than a
    // crash.
    throw ToolError(exitInput, std::string("cannot merge: ") + bad.what());
  }
}

// The first twelve entries as a soliton file. It holds 32-bit codes:
// entries of more than 19 cells among them are left out, and said so.
void saveEnumerated(const std::string& path, const Enumeration& e, const json& record) {
  // Only reports what the soliton file loses. The bytes themselves come from enumeratedCatalogue.
  // The loop stops once catalogueTypes entries with a positive code are counted. Entries without
  // one met before that point are gathered into the warning.
  std::string left;
  int saved = 0;
  for (const EnumeratedSoliton& s : e.solitons) {
    if (saved == catalogueTypes) break;
    if (s.code > 0) {
      saved += 1;
    } else {
      left += (left.empty() ? "" : ", ") + digitLetters(s.cells) + " (period " + std::to_string(s.period) + ")";
    }
  }
  writeOutput(path, catalogueBytes(enumeratedCatalogue(e), path, record));
  if (!left.empty()) {
    // Printed after the write and to stderr, so a save to standard output is not mixed with the
    // warning.
    std::fprintf(stderr, "ondrix-tool: %s: left out %s: wider than 19 cells, which a soliton file's code does not hold\n",
                 path.c_str(), left.c_str());
  }
}

// Below 1 MiB the size is shown in whole KiB, e.g. 524288 gives "512 KiB". Above that it is MiB
// with one decimal, e.g. 3145728 gives "3.0 MiB".
std::string memoryText(std::uint64_t bytes) {
  char text[32];
  if (bytes < (1u << 20)) {
    std::snprintf(text, sizeof text, "%.0f KiB", static_cast<double>(bytes) / 1024);
  } else {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  }
  return text;
}

// Checks the arguments and runs the any-width search with a progress bar. It optionally saves the
// listed entries, then prints JSON or tables. Each path ends in finish, which turns refused
// searches into a non-zero status.
int enumerateAnyWidth(const EnumerateArgs& a) {
  if (a.width != 0) {
    throw ToolError(exitUsage, "--any-width has no width bound (--list-width bounds the narrowest phase of the solitons "
                               "listed that run through cycles)");
  }
  if (a.rule.empty() || a.period == 0) throw ToolError(exitUsage, "enumerate --any-width needs RULE and --max-period");
  if (a.period > anyWidthPeriodLimit) {
    throw ToolError(exitUsage, "--any-width takes periods of 1.." + std::to_string(anyWidthPeriodLimit) +
                                   ": the states of longer ones do not fit in memory");
  }
  // A soliton moves at most 4 cells a generation by this bound. Period 3 allows shifts up to 12,
  // so --shift 13 is refused.
  if (a.shift > 4 * a.period) {
    throw ToolError(exitUsage, "--shift " + std::to_string(a.shift) + ": a soliton of period at most " +
                                   std::to_string(a.period) + " moves at most " + std::to_string(4 * a.period) + " cells");
  }
  requireWritable(a.save);
  std::FILE* report = reportStream({&a.save}, a.json);
  const RuleTable rule = readRule(a.rule);
  Provenance made("enumerate", rule);
  made.parameters() = {{"any_width", true}, {"max_period", a.period}, {"list_width", a.listWidth},
                       {"threads", a.threads}, {"max_memory_mib", a.maxMemory}, {"save", a.save}};
  // Shift is recorded only when positive, so a run without it keeps the same parameters.
  if (a.shift > 0) made.parameters()["shift"] = a.shift;
  AnyWidthOptions options;
  options.maxPeriod = a.period;
  options.shift = a.shift;
  options.listWidth = a.listWidth;
  options.threads = a.threads;
  // MiB to bytes: 512 becomes 536870912.
  options.maxMemory = static_cast<std::uint64_t>(a.maxMemory) << 20;
  AnyWidthEnumeration e;
  {
    // The states of a search grow level by level to a number not known
    // before: the bar says where the search stands, and gives no time.
    Job job("enumerate", 0, {}, [](Progress&, std::int64_t, std::int64_t) {});
    options.poll = job.poll();
    // Each new level of a period, shift and direction replaces the bar's text, since no total is
    // known to measure against.
    options.level = [&job](int p, int s, bool fromRight, std::int64_t level, std::int64_t states) {
      job.bar().say("period " + std::to_string(p) + " shift " + std::to_string(s) + (fromRight ? " from the right" : "") +
                    ": level " + std::to_string(level) +
                    ", " + Progress::count(static_cast<long>(states)) + " states");
    };
    try {
      e = enumerateAnyWidth(rule, options);
    } catch (const std::invalid_argument& bad) {
      // The core's invalid_argument, such as a rule it cannot take, becomes an input error naming
      // the rule as given.
      throw ToolError(exitInput, a.rule + ": " + bad.what());
    }
  }
  // A search whose states would not fit leaves the answer incomplete: what
  // was found is shown, the searches left undone are named, and the exit
  // status says so.
  const auto finish = [&] {
    if (e.complete()) return 0;
    std::string said;  // the searches a refusal left out say the same
    for (const AnyWidthSearch& s : e.searches) {
      // Only a refusal equal to the one just printed is skipped. The same text after a different
      // one prints again.
      if (s.refused.empty() || s.refused == said) continue;
      std::fprintf(stderr, "ondrix-tool: not complete: %s\n", s.refused.c_str());
      said = s.refused;
    }
    // The status is exitInput even though the partial results were printed.
    return exitInput;
  };
  if (!a.save.empty()) {
    // Wraps the any-width entries in an Enumeration holding only the rule and solitons, which is
    // all saveEnumerated needs here.
    Enumeration listed;
    listed.rule = rule;
    for (const AnyWidthSoliton& s : e.solitons) listed.solitons.push_back(s.entry);
    saveEnumerated(a.save, listed, made.record());
  }
  if (a.json) {
    auto out = anyWidthJson(e, a.rule);
    out["provenance"] = made.record();
    std::cout << out.dump(2) << "\n";
    // The refusals reach stderr after the JSON is complete on stdout.
    return finish();
  }
  int families = 0, trains = 0;
  // sideBySide decides whether a family counts as a train.
  for (const SolitonFamily& f : e.families) (f.sideBySide ? trains : families) += 1;
  std::fprintf(report, "%s of any width with a period of at most %d%s\n",
               e.complete() ? "every soliton" : "not complete (searches refused, below): the solitons", e.maxPeriod,
               e.shift > 0 ? (", moving " + plural(e.shift, "cell", "cells") + " a period").c_str() : "");
  std::fprintf(report, "%s, %s of every width and %s of solitons apart; %s of solitons side by side left out\n",
               plural(std::ssize(e.solitons), "soliton", "solitons").c_str(), plural(families, "family", "families").c_str(),
               plural(trains, "train", "trains").c_str(), plural(e.sideBySide, "pattern", "patterns").c_str());
  std::fprintf(report, "solitons marked * run through a cycle of the search's states: those are listed up to %d cells "
               "in their narrowest phase, the others at every width\n",
               e.listWidth);
  std::fprintf(report, "%6s %5s %5s %6s %9s %10s  %-24s %s\n", "period", "shift", "speed", "widest", "narrowest", "code",
               "cells", "twin");
  for (const AnyWidthSoliton& a2 : e.solitons) {
    const EnumeratedSoliton& s = a2.entry;
    // A code of 0 or less prints as "-". A star marks entries found on a cycle of the search's
    // states, which are only listed up to listWidth.
    std::fprintf(report, "%6d %5d %5d %6d %9d %10s  %-24s %s\n", s.period, s.shift, s.speed, s.width, s.narrowest,
                 s.code > 0 ? std::to_string(s.code).c_str() : "-", (digitLetters(s.cells) + (a2.onCycle ? " *" : "")).c_str(),
                 s.twinCells.empty() ? "" : digitLetters(s.twinCells).c_str());
  }
  if (!e.families.empty()) {
    std::fprintf(report, "\nfamilies and trains: member n (n = 0, 1, ...) is left, n times [repeat], then right\n");
    std::fprintf(report, "%6s %5s %-8s %-14s  %s\n", "period", "shift", "kind", "widest of 0,1,2", "left [repeat] right");
    for (const SolitonFamily& f : e.families) {
      std::string widths;
      // The widths of the members, comma-separated, under the "widest of 0,1,2" header.
      for (const AnyWidthSoliton& m : f.members) widths += (widths.empty() ? "" : ",") + std::to_string(m.entry.width);
      std::fprintf(report, "%6d %5d %-8s %-14s  %s [%s] %s\n", f.period, f.shift, f.sideBySide ? "train" : "family",
                   widths.c_str(), digitLetters(f.left).c_str(), digitLetters(f.repeat).c_str(), digitLetters(f.right).c_str());
    }
  }
  // With no shift to search there are no search rows. finish still runs, and reports complete when
  // nothing was refused.
  if (e.searches.empty()) {
    std::fprintf(report, "\nno shift to search: no edge of a pattern moves under this rule, so nothing moves\n");
    return finish();
  }
  std::fprintf(report, "\nsearches: the states each period and shift visited, building from the edge with fewer\n");
  std::fprintf(report, "%6s %5s %6s %5s %12s %10s %9s %10s\n", "period", "shift", "cells", "from", "states", "live",
               "seconds", "memory");
  for (const AnyWidthSearch& s : e.searches) {
    // A refused search shows its reason in place of the state counts.
    if (!s.refused.empty()) {
      std::fprintf(report, "%6d %5d %6d  refused: %s\n", s.period, s.shift, s.stateBits, s.refused.c_str());
      continue;
    }
    std::fprintf(report, "%6d %5d %6d %5s %12lld %10lld %9.2f %10s\n", s.period, s.shift, s.stateBits,
                 s.fromRight ? "right" : "left", static_cast<long long>(s.states), static_cast<long long>(s.liveStates),
                 s.seconds, memoryText(s.bytes).c_str());
  }
  return finish();
}

}  // namespace

// Three modes: a plain run, one shard of a run, or a merge of shard files. The rule and bounds are
// given for the first two and taken from the shards for the last. A shard always prints sealed
// JSON so it can be merged later.
int enumerate(const EnumerateArgs& a) {
  if (a.anyWidth) return enumerateAnyWidth(a);
  if (a.merge.empty() && (a.rule.empty() || a.width == 0 || a.period == 0)) {
    throw ToolError(exitUsage, "enumerate needs RULE, --max-width and --max-period (or --merge with the shards' JSON)");
  }
  if (!a.merge.empty() && (!a.rule.empty() || a.width != 0 || a.period != 0)) {
    throw ToolError(exitUsage, "--merge takes the rule and the bounds from the shards: give no RULE, --max-width or --max-period");
  }
  // Shards print JSON whether or not --json is given.
  const bool asJson = a.json || !a.shard.empty();
  requireWritable(a.save);
  std::FILE* report = reportStream({&a.save}, asJson);
  if (!a.shard.empty() && !a.save.empty()) {
    throw ToolError(exitUsage, "--save with --shard would keep one shard's solitons: save from the --merge of all of them");
  }
  std::string ruleName = a.rule;
  Enumeration e;
  // Optional because its rule is only known after the merge or readRule. It is emplaced before the
  // work so its seconds include it.
  std::optional<Provenance> made;  // from the start of the work, for its time
  if (!a.merge.empty()) {
    e = mergedShards(a.merge, ruleName);
    made.emplace("enumerate", e.rule);
  } else {
    // No --shard means the whole run as shard 0 of 1.
    const auto [index, count] = a.shard.empty() ? std::pair{0, 1} : shardOf(a.shard);
    const RuleTable rule = readRule(a.rule);
    made.emplace("enumerate", rule);
    // A checkpoint there is gone on from; one of another run is refused.
    std::optional<Checkpoint> resume;
    Resumable resumable;
    if (!a.checkpoint.empty()) {
      requireWritable(a.checkpoint);
      if (isStandardOutput(a.checkpoint)) throw ToolError(exitUsage, "--checkpoint needs a file, not standard output");
      std::error_code missing;
      // With an error_code, a failure to check reads as no file, so the run starts afresh rather
      // than stopping.
      if (std::filesystem::exists(a.checkpoint, missing)) {
        const auto bytes = readBounded(a.checkpoint, resultFileLimit, "a checkpoint");
        resume = checkpointFromJson(parseResult(bytes, a.checkpoint, "a checkpoint"), a.checkpoint);
        const EnumerationCheckpoint& done = resume->done;
        // Resuming needs the same rule, both bounds and the same shard exactly. Any difference
        // refuses the file rather than mixing two runs.
        if (done.rule != rule || done.maxWidth != a.width || done.maxPeriod != a.period || done.shardIndex != index ||
            done.shardCount != count) {
          throw ToolError(exitInput, a.checkpoint + ": a checkpoint of another run (another rule, bounds or shard); "
                                                    "give another file or remove it");
        }
        // done lives in resume, which stays in scope through the enumerateFor call below.
        resumable.from = &done;
        // The provenance records the checkpoint's digest and the seconds already spent.
        made->resumed(resume->sha256, resume->seconds);
      }
      resumable.write = [&](const EnumerationCheckpoint& c) {
        // Captures made by reference, so each checkpoint carries the run's seconds up to its
        // writing, earlier runs included once resumed.
        const std::string text = checkpointJson(c, made->seconds()).dump();
        writeOutput(a.checkpoint, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
      };
      resumable.every = std::chrono::seconds(a.checkpointEvery);
    }
    Job job("enumerate", 0, "rows");
    e = enumerateFor(rule, a.rule, a.width, a.period, a.threads, job.poll(), index, count, resumable);
  }
  // Taken from e rather than the arguments, so a merge records the bounds the shards carried.
  made->parameters() = {{"max_width", e.maxWidth}, {"max_period", e.maxPeriod}, {"threads", a.threads}, {"save", a.save}};
  if (e.shardCount > 1) made->parameters()["shard"] = {e.shardIndex, e.shardCount};
  if (!a.merge.empty()) made->parameters()["merged"] = a.merge;
  if (!a.save.empty()) saveEnumerated(a.save, e, made->record());
  if (asJson) {
    auto out = enumerationJson(e, ruleName);
    out["provenance"] = made->record();
    // Sealed after the provenance is added, so the digest a later --merge checks covers it.
    seal(out);
    std::cout << out.dump(2) << "\n";
    return 0;
  }
  // rows is every row tried, and candidates is how many of them were run.
  std::fprintf(report, "%s of 1 to %d cells with live cells at both ends, %lld of them run\n",
               plural(e.rows, "row", "rows").c_str(), e.maxWidth, static_cast<long long>(e.candidates));
  std::fprintf(report, "%s (%s moving right: an entry and, when it is another shape, its twin) with a period of at most %d; "
               "%s of solitons side by side left out\n",
               plural(std::ssize(e.solitons), "soliton", "solitons").c_str(), plural(e.shapes(), "shape", "shapes").c_str(),
               e.maxPeriod, plural(e.sideBySide, "pattern", "patterns").c_str());
  std::fprintf(report, "%6s %5s %5s %6s %10s %6s  %-24s %s\n", "period", "shift", "speed", "widest", "code", "search", "cells",
               "twin");
  for (const auto& s : e.solitons) {
    // The search column shows whether the entry came back from the seed search as well.
    std::fprintf(report, "%6d %5d %5d %6d %10s %6s  %-24s %s\n", s.period, s.shift, s.speed, s.width,
                 s.code > 0 ? std::to_string(s.code).c_str() : "-", s.seedSearch ? "yes" : "no",
                 digitLetters(s.cells).c_str(), s.twinCells.empty() ? "" : digitLetters(s.twinCells).c_str());
  }
  return 0;
}

}  // namespace ondrix::tool
