/*
 * Turns command-line arguments into the program's inputs: rules, auxiliary tables, rows and
 * soliton catalogues. Each can come from a file or from standard input as -, and rules and rows
 * can also be written out on the command line. readInput reads with an upper bound, readBounded
 * adds a byte limit, and names decides whether an argument is a path or literal text. Every reader
 * checks the size and form of what it got and throws ToolError with an input or usage exit code
 * and a message naming the source. The last helpers turn a catalogue's types into the solitons
 * that the collision pages build and label.
 */
#include "tool/inputs.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <filesystem>

#include <nlohmann/json.hpp>
#include <system_error>

#include "ondrix/datafiles/files.h"
#include "ondrix/datafiles/rulefiles.h"
#include "ondrix/datafiles/sha256.h"
#include "ondrix/datafiles/textformats.h"
#include "ondrix/solitons/shipdata.h"
#include "tool/reports.h"

namespace ondrix::tool {

std::vector<std::uint8_t> readInput(const std::string& path, std::size_t most) {
  // Room for what there is, not for the most that is taken: a large limit
  // costs nothing for a small file, a missing one or a stream.
  std::string failure;
  const auto got = path == "-" ? readUpTo(STDIN_FILENO, most, 0, &failure, false) : readUpTo(path, most, &failure, true);
  // Any read failure becomes an input error naming the file, or standard input for -.
  if (!got) {
    throw ToolError(exitInput, (path == "-" ? std::string("cannot read standard input") : "cannot read " + path) + ": " + failure,
                    true);
  }
  return *got;
}

std::vector<std::uint8_t> readBounded(const std::string& path, std::size_t limit, const std::string& what) {
  const auto over = [&] {
    // limit >> 20 gives whole MiB, rounded down, so a limit of 1.5 MiB is reported as 1.
    return ToolError(exitInput, path + ": over " + std::to_string(limit >> 20) + " MiB, not " + what);
  };
  // With an error code, file_size returns the largest value on failure. The trailing !unknown
  // keeps such a failure from counting as too large; those files are judged by reading instead.
  std::error_code unknown;
  if (path != "-" && std::filesystem::is_regular_file(path, unknown) && std::filesystem::file_size(path, unknown) > limit &&
      !unknown) {
    throw over();
  }
  // Reading one byte past the limit tells a stream that is exactly at the limit from one that goes
  // beyond it.
  auto bytes = readInput(path, limit + 1);
  if (bytes.size() > limit) throw over();
  return bytes;
}

namespace {

// The size of a file the user named as a message gives it: what it holds,
// or for a stream (standard input, a pipe, a device) what was read and,
// when that was all that was taken, "or more".
std::string sizeOf(const std::string& path, std::size_t read, std::size_t taken) {
  std::error_code error;
  if (path != "-" && std::filesystem::is_regular_file(path, error)) {
    const auto size = std::filesystem::file_size(path, error);
    if (!error) return std::to_string(size);
  }
  // A stream read up to taken = 163 bytes reports "163 or more", since more may have followed. A
  // shorter read reports its exact count.
  return std::to_string(read) + (read >= taken ? " or more" : "");
}

// Whether the argument names something, a file or anything else; what does
// not may be a rule or a row written out.
bool names(const std::string& arg) {
  std::error_code error;
  // symlink_status counts a dangling link as a name. A path whose status cannot be read counts as
  // none, so it may then be taken as text.
  return arg == "-" || std::filesystem::exists(std::filesystem::symlink_status(arg, error));
}

// A text shown in a message, cut short when it is long.
std::string brief(std::string_view text) {
  // A 150-character argument shows as its first 80 characters, then "..." and "(150 characters)".
  return text.size() <= 100 ? std::string(text) : std::string(text.substr(0, 80)) + "... (" + std::to_string(text.size()) + " characters)";
}

// The text of what was read, without the line end or spaces around it.
std::string_view textOf(std::span<const std::uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text made only of spaces and line ends gives an empty view.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

namespace {

// A table file of exactly N bytes.
template <std::size_t N>
std::array<std::uint8_t, N> fixedTable(const std::string& path, const std::string& what) {
  // Reading N + 1 bytes reveals a file longer than N without reading the whole of it.
  const auto bytes = readInput(path, N + 1);
  if (bytes.size() != N) {
    throw ToolError(exitInput, path + ": " + what + " holds " + std::to_string(N) + " bytes, this one " +
                                   sizeOf(path, bytes.size(), N + 1));
  }
  std::array<std::uint8_t, N> table{};
  std::copy(bytes.begin(), bytes.end(), table.begin());
  return table;
}

// The twelve types of a catalogue written as JSON (catalogueJson); cells,
// when given, must be those of the code.
Catalogue catalogueFromJson(const std::string& path, std::string_view text, const RuleTable* rule) {
  Catalogue c;
  try {
    const auto j = parseResult(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), path,
                               "a soliton file or catalogue");
    const auto made = j.find("provenance");
    // The rule check runs only when a rule was given and the file's provenance names a rule hash.
    // A catalogue without provenance is accepted under any rule.
    if (rule && made != j.end() && made->contains("rule_sha256") &&
        made->at("rule_sha256") != sha256Hex(std::span<const std::uint8_t>(rule->data(), rule->size()))) {
      throw ToolError(exitInput, path + ": made under another rule (SHA-256 " + made->at("rule_sha256").dump() +
                                     "): its codes mean other solitons here");
    }
    const auto& types = j.at("types");
    // The types must form an array with exactly catalogueTypes entries, matching the fixed arrays
    // they are copied into.
    if (!types.is_array() || types.size() != static_cast<std::size_t>(catalogueTypes)) {
      throw ToolError(exitInput, path + ": a catalogue holds twelve types");
    }
    for (int k = 0; k < catalogueTypes; ++k) {
      const auto& t = types[static_cast<std::size_t>(k)];
      const auto whole = [&](const char* key) {
        const auto& v = t.at(key);
        // Each field must be a whole number within 32 bits before get<std::int32_t> reads it.
        if (!wholeIn(v, INT32_MIN, INT32_MAX)) {
          throw ToolError(exitInput, path + ": type " + std::to_string(k) + ": \"" + key + "\" must be a whole number");
        }
        return v.get<std::int32_t>();
      };
      c.solitonCode[k] = whole("code");
      c.solitonPeriod[k] = whole("period");
      c.solitonShift[k] = whole("shift");
      // The cells are optional, but when given they must be exactly the letters of the code.
      if (t.contains("cells") && t["cells"] != codeLetters(c.solitonCode[k])) {
        throw ToolError(exitInput, path + ": type " + std::to_string(k) + ": the cells are not those of code " +
                                       std::to_string(c.solitonCode[k]));
      }
    }
  } catch (const nlohmann::json::exception& e) {
    // JSON errors from parsing, from a missing key or from a wrong value type are reported as the
    // file not being a catalogue. ToolErrors thrown above pass through unchanged.
    throw ToolError(exitInput, path + ": not a soliton file or catalogue (" + std::string(e.what()) + ")");
  }
  c.Nsol = catalogueTypes;
  return c;
}

}  // namespace

RuleTable readRule(const std::string& path) {
  // An empty argument is a usage error rather than a missing file.
  if (path.empty()) throw ToolError(exitUsage, "an empty rule: give a rule file, - or the rule's digits");
  // An argument that names no file and looks like rule text is read as the rule itself. An
  // existing file of the same name always wins.
  if (!names(path) && looksLikeRuleText(path)) return parseRuleText(path);
  // A string of digits that is not a rule is reported with its length, say 80, rather than as a
  // missing file.
  if (!names(path) && path.find_first_not_of("0123456789") == std::string::npos) {
    throw ToolError(exitInput, brief(path) + ": no such file, and not a rule: a rule as text is 81 or 162 digits, not " +
                                   std::to_string(path.size()));
  }
  constexpr std::size_t taken = 2 * ruleTableSize + 3;  // 162 digits and a line end, or 162 bytes
  const auto bytes = readInput(path, taken);
  // Content read short of taken that looks like rule text is parsed as digits. Anything else must
  // be the binary table of exactly ruleTableSize bytes.
  if (const auto text = textOf(bytes); bytes.size() < taken && looksLikeRuleText(text)) return parseRuleText(text);
  if (bytes.size() != ruleTableSize) {
    throw ToolError(exitInput, path + ": a rule file holds 162 bytes, this one " + sizeOf(path, bytes.size(), taken) +
                                   " (or write the rule as 81 or 162 digits)");
  }
  RuleTable rule{};
  std::copy(bytes.begin(), bytes.end(), rule.begin());
  return rule;
}

AuxRuleTable readAuxRule(const std::string& path) { return fixedTable<auxRuleTableSize>(path, "an auxiliary table"); }

AutomatonState readRow(const std::string& path, std::int32_t ringLength, bool crop, const std::string& remedy) {
  AutomatonState ring;
  ring.ringLength = ringLength;
  // The ring starts all A up to its length, so cells the row does not set stay A.
  ring.cells.fill(stateA);
  if (path.empty()) throw ToolError(exitUsage, "an empty row: give a row file, - or the row's letters");
  const auto place = [&](std::string_view text, bool named) {
    try {
      const auto cells = parseRowText(text, ringLength);
      std::copy(cells.begin(), cells.end(), ring.cells.begin());
    } catch (const std::invalid_argument& bad) {
      throw ToolError(exitInput, named ? path + ": not a row file or pattern: " + bad.what()
                                       : "no such file, and not a row pattern: " + std::string(bad.what()));
    }
    // place returns a copy of the ring as it stands after the cells are placed.
    return ring;
  };
  // A name that no file has, and that does not look like a path, is letters.
  if (!names(path) && path.find_first_of("/.") == std::string::npos) return place(path, false);
  const auto bytes = readInput(path, rowTextLimit + 1);
  if (bytes.empty()) throw ToolError(exitInput, path + ": an empty row");
  // A byte above stateA cannot be part of a one-byte-per-cell row, so the content is tried as
  // text.
  if (std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b > stateA; })) {
    if (bytes.size() > rowTextLimit) throw ToolError(exitInput, path + ": a row as text holds at most 1 MiB");
    // Not a byte per cell: a pattern written out (it starts with a cell's
    // letter), or a file that is neither.
    const auto text = textOf(bytes);
    // Text must start with A, B or C in either case. Otherwise the first byte above stateA and its
    // position are reported as a bad cell.
    if (text.empty() || std::string_view("ABCabc").find(text.front()) == std::string_view::npos) {
      const auto at = std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b > stateA; }) - bytes.begin();
      throw ToolError(exitInput, path + ": cell " + std::to_string(at) + " holds " + std::to_string(bytes[at]) +
                                     ", not a state 0, 1 or 2");
    }
    return place(text, true);
  }
  // A row stored one byte per cell may hold at most ringCapacity cells, whatever ringLength is.
  if (bytes.size() > static_cast<std::size_t>(ringCapacity)) {
    throw ToolError(exitInput, path + ": a row holds at most 7680 cells, this one " + sizeOf(path, bytes.size(), rowTextLimit + 1));
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i < static_cast<std::size_t>(ringLength)) {
      ring.cells[i] = bytes[i];
    } else if (bytes[i] != stateA && !crop) {
      throw ToolError(exitInput, path + ": cell " + std::to_string(i) + " is live but the ring has " +
                                     std::to_string(ringLength) + " cells " + remedy);
    }
  }
  return ring;
}

Catalogue readCatalogue(const std::string& path, const RuleTable* rule) {
  return decodeCatalogue(readBounded(path, catalogueJsonLimit, "a soliton file or catalogue"), path, rule);
}

Catalogue decodeCatalogue(std::span<const std::uint8_t> stored, const std::string& path, const RuleTable* rule) {
  Catalogue c;
  // The decoded catalogue is re-encoded and compared with the stored bytes after line-end
  // translation. Only an exact round trip is accepted as the binary file, so JSON that happens to
  // decode is not taken for it.
  decodeSolitonFile(stored, c);
  if (const auto image = translateLineEnds(catalogueImage(c));
      stored.size() >= catalogueImageSize && std::equal(image.begin(), image.end(), stored.begin(), stored.end())) {
    return c;
  }
  // Not the window's file (whose first byte may be '{' too): a catalogue as JSON?
  if (const auto text = textOf(stored); !text.empty() && text.front() == '{') return catalogueFromJson(path, text, rule);
  {
    throw ToolError(exitInput, path + ": not a soliton file (144 bytes of codes, periods and shifts, each byte 0x0A "
                                      "stored as 0x0D 0x0A; or its JSON)");
  }
}

void requireOneStandardInput(std::initializer_list<const std::string*> inputs) {
  // Counts the inputs given as -. None or one passes.
  if (std::count_if(inputs.begin(), inputs.end(), [](const std::string* i) { return *i == "-"; }) > 1) {
    throw ToolError(exitUsage, "standard input can be read once: give - for one input only");
  }
}

void requireSurveyable(const std::string& path, const std::vector<SolitonType>& types) {
  for (int k = 0; k < 11; ++k) {
    const SolitonType& t = types[static_cast<std::size_t>(k)];
    if (t.code <= 0 || t.period < 1 || t.period > 40) {
      throw ToolError(exitInput, path + ": type " + std::to_string(k) + " (code " + std::to_string(t.code) +
                                     ", period " + std::to_string(t.period) +
                                     ") is no soliton the survey can follow: codes above 0, periods 1..40");
    }
  }
}

std::vector<SolitonType> typesOf(const Catalogue& c) {
  std::vector<SolitonType> types;
  // The fourth field is always 0 for catalogue types.
  for (int k = 0; k < catalogueTypes; ++k) types.push_back({c.solitonCode[k], c.solitonPeriod[k], c.solitonShift[k], 0});
  return types;
}

EnumeratedSoliton collidingSoliton(const RuleTable& rule, const std::vector<SolitonType>& types, int k,
                                   const std::string& path) {
  const SolitonType& t = types[static_cast<std::size_t>(k)];
  EnumeratedSoliton s;
  s.code = t.code;
  s.period = t.period;
  s.shift = t.shift;
  s.speed = solitonSpeed(t.shift, t.period);
  s.cells = codeDigits(t.code);
  // describeSoliton both confirms that the type is a soliton under the rule and supplies the width
  // copied below.
  const auto entry = describeSoliton(rule, s.cells, t.period, t.shift);
  if (!entry) {
    throw ToolError(exitInput, path + ": type " + std::to_string(k) + " (" + codeLetters(t.code) +
                                   ") is not a soliton of period " + std::to_string(t.period) + " and shift " +
                                   std::to_string(t.shift) + " under the rule (its period the smallest, its shift to the right)");
  }
  s.width = entry->width;
  return s;
}

std::map<std::uint64_t, int> catalogueEntries(const RuleTable& rule, const std::vector<SolitonType>& types, int n) {
  std::map<std::uint64_t, int> out;
  for (int k = 0; k < n; ++k) {
    const SolitonType& t = types[static_cast<std::size_t>(k)];
    // Types that are not solitons under the rule are left out. emplace keeps the first type for a
    // repeated code64, so the lowest type number names it.
    if (const auto entry = describeSoliton(rule, codeDigits(t.code), t.period, t.shift)) out.emplace(entry->code64, k);
  }
  return out;
}

}  // namespace ondrix::tool
