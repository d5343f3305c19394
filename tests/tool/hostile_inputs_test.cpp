// What the tool reads back of its own (checkpoints, shards, hunt results,
// JSON catalogues) cannot crash it or mislead it, and a folder output
// never changes what it did not make: nested JSON, edited or poisoned
// files, counts that would overflow, links at a folder's name, folders of
// other owners and a full disk.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "ondrix/datafiles/rulefiles.h"
#include "ondrix/datafiles/textformats.h"
#include "ondrix/solitons/enumerate.h"
#include "tests/support/testsupport.h"
#include "tests/tool/toolprocess.h"
#include "tool/reports.h"

namespace ondrix {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using testing::fileBytes;
using testing::putFile;
using testing::Result;
using testing::tool;

const fs::path assets = ONDRIX_ASSETS_DIR;

bool oneLine(const std::string& text) { return std::count(text.begin(), text.end(), '\n') == 1; }

void putJson(const std::string& name, const json& j) {
  const std::string text = j.dump();
  putFile(name, {text.begin(), text.end()});
}

json readJson(const std::string& name) {
  const auto bytes = fileBytes(name);
  return json::parse(bytes.begin(), bytes.end());
}

RuleTable shippedRule() {
  const auto bytes = fileBytes("solCA.dat");
  RuleTable rule{};
  std::copy(bytes.begin(), bytes.end(), rule.begin());
  return rule;
}

class HostileInputs : public ::testing::Test {
 protected:
  void SetUp() override { fs::copy(assets, ".", fs::copy_options::recursive); }
  testing::ScratchFolder folder;
};

// JSON nested far deeper than any the tool writes ends the tool with one
// line and exit 2, not a stack overflow; each within its size bound.
TEST_F(HostileInputs, DeeplyNestedJsonIsRefused) {
  const auto nested = [](const std::string& name, const std::string& before, std::size_t levels, const std::string& after) {
    const std::string text = before + std::string(levels, '[') + std::string(levels, ']') + after;
    putFile(name, {text.begin(), text.end()});
  };
  // Each where a reader would print it in its refusal (that recursed to the
  // end of the stack).
  const std::string rule = ruleText(shippedRule());
  nested("shard.json", R"({"provenance":{"command":"enumerate","ondrix_version":")" ONDRIX_VERSION R"(","rule":")" + rule +
                           R"("},"max_width":)", 120000, "}");
  nested("checkpoint.json", R"({"checkpoint":"ondrix-tool enumerate","rule":")" + rule + R"(","max_width":)", 1000000, "}");
  nested("hunt.json", R"({"from":)", 400000, "}");  // 800 KB, inside the 1 MiB of a hunt result
  nested("catalogue.json", R"({"types":)", 500000, "}");
  for (const char* args : {"enumerate --merge shard.json", "enumerate solCA.dat --max-width 6 --max-period 6 --checkpoint checkpoint.json",
                           "hunt --merge hunt.json", "collide solCA.dat catalogue.json --json"}) {
    const Result r = tool(args);
    EXPECT_EQ(r.code, 2) << args << ": " << r.err;
    EXPECT_NE(r.err.find("nested deeper than 64 levels"), std::string::npos) << args << ": " << r.err;
    EXPECT_TRUE(oneLine(r.err)) << r.err;
  }
}

// A checkpoint part way through a run, made by the enumeration itself: its
// first stretch of work, then the run is stopped.
json partialCheckpoint(int width, int period) {
  const RuleTable rule = shippedRule();
  EnumerateOptions options;
  options.maxWidth = width;
  options.maxPeriod = period;
  options.markSeedSearch = false;
  options.checkpointEvery = std::chrono::milliseconds(0);
  std::optional<EnumerationCheckpoint> first;
  options.checkpoint = [&](const EnumerationCheckpoint& c) {
    first = c;
    throw std::runtime_error("stopped after the first checkpoint");
  };
  EXPECT_THROW(enumerateSolitons(rule, options), std::runtime_error);
  EXPECT_TRUE(first && first->unitsDone > 0 && first->unitsDone < first->units && !first->rows.empty());
  return tool::checkpointJson(*first, 1.5);
}

// Edited checkpoints and shards are refused before any work, with exit 2
// and one line that says why, and the file is left as it was; resealed
// (as a hand that knows the digest would), the checks behind the digest
// still catch rows that are no solitons and counts that do not add up or
// would overflow.
TEST_F(HostileInputs, EditedCheckpointsAndShardsAreRefused) {
  const json partial = partialCheckpoint(16, 12);
  const std::string bounds = "enumerate solCA.dat --max-width 16 --max-period 12";
  putJson("partial.json", partial);
  ASSERT_EQ(tool(bounds + " --checkpoint partial.json --json > resumed.json").code, 0);
  EXPECT_EQ(readJson("resumed.json")["provenance"]["resumed"]["checkpoint_sha256"], partial["sha256"]);
  EXPECT_GE(readJson("resumed.json")["provenance"]["seconds"].get<double>(), 1.5) << "the whole run's time";
  const json whole = readJson("resumed.json");

  using Edit = std::function<void(json&)>;
  struct Case {
    const char* what;
    Edit edit;
    bool resealed;
    std::string message;
  };
  // The edit written to edited.json (sealed again where the case says) and
  // given to the command: refused, in one line, and the file left alone.
  const auto refused = [](const json& original, const Case& c, const std::string& command) {
    json edited = original;
    c.edit(edited);
    if (c.resealed) tool::seal(edited);
    putJson("edited.json", edited);
    const auto written = fileBytes("edited.json");
    const Result r = tool(command);
    EXPECT_EQ(r.code, 2) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_TRUE(oneLine(r.err)) << r.err;
    EXPECT_EQ(fileBytes("edited.json"), written) << c.what << ": a refused file is left as it was";
    return r;
  };
  const std::string digest = "does not match its digest";
  const std::vector<Case> checkpoints = {
      {"rows removed", [](json& j) { j["rows"].erase(j["rows"].begin()); }, false, digest},
      {"all units done", [](json& j) { j["units_done"] = j["units"]; }, false, digest},
      {"no units done, the rows kept", [](json& j) { j["units_done"] = 0; }, false, digest},
      {"no units done, resealed", [](json& j) { j["units_done"] = 0; }, true, "and its units done hold 0"},
      {"a row that is no soliton", [](json& j) { j["rows"].push_back({1, 0, 1, 1, 0}); }, true, "is no soliton the run could have found"},
      {"a row out of range", [](json& j) { j["rows"].push_back({1, 0, 99, 1, 0}); }, true, "out of range"},
      {"candidates at the top of 64 bits", [](json& j) { j["candidates"] = INT64_MAX; }, true, "has run 9223372036854775807 rows"},
      {"written before digests", [](json& j) { j.erase("sha256"); }, false, "written by an earlier ondrix-tool"},
  };
  for (const Case& c : checkpoints) {
    const Result r = refused(partial, c, bounds + " --checkpoint edited.json --save saved.dat");
    EXPECT_NE(r.err.find("start the run again"), std::string::npos) << c.what << ": " << r.err;
    EXPECT_FALSE(fs::exists("saved.dat")) << c.what;
  }

  // Shards: one whole set of two, the second edited.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(tool(bounds + " --shard " + std::to_string(i) + "/2 > shard" + std::to_string(i) + ".json").code, 0);
  }
  const Result merged = tool("enumerate --json --merge shard0.json shard1.json");
  ASSERT_EQ(merged.code, 0) << merged.err;
  EXPECT_EQ(json::parse(merged.out)["solitons"], whole["solitons"]);
  const json shard = readJson("shard1.json");
  ASSERT_FALSE(shard["solitons"].empty());
  ASSERT_FALSE(shard["side_by_side_codes"].empty());
  const std::vector<Case> shards = {
      {"a soliton removed", [](json& j) { j["solitons"].erase(j["solitons"].begin()); }, false, digest},
      {"a side-by-side code removed", [](json& j) { j["side_by_side_codes"].erase(j["side_by_side_codes"].begin()); }, false, digest},
      {"candidates at the top of 64 bits", [](json& j) { j["candidates"] = INT64_MAX; }, false, digest},
      {"candidates at the top of 64 bits, resealed", [](json& j) { j["candidates"] = INT64_MAX; }, true,
       "has run 9223372036854775807 of its"},
      {"written before digests", [](json& j) { j["provenance"].erase("result_sha256"); }, false, "written by an earlier ondrix-tool"},
  };
  for (const Case& c : shards) refused(shard, c, "enumerate --merge shard0.json edited.json");
}

// A folder output never goes through a link at its name, and keeps the
// owner, group and mode of the folder and of each folder in it (as root, a
// subfolder of another owner with the set-group-ID bit).
TEST_F(HostileInputs, FolderOutputsChangeNothingTheyDidNotMake) {
  fs::create_directories("etc/spool");
  putFile("etc/spool/queue", {7});
  const bool root = ::geteuid() == 0;
  const passwd* nobody = ::getpwnam("nobody");
  if (root && nobody) {
    ASSERT_EQ(::chown("etc/spool", nobody->pw_uid, 0), 0);
    ASSERT_EQ(::chown("etc", nobody->pw_uid, nobody->pw_gid), 0);
  }
  ASSERT_EQ(::chmod("etc/spool", 02775), 0);
  ASSERT_EQ(::chmod("etc", 0750), 0);
  const auto owners = [] {
    std::string out;
    for (const char* name : {"etc", "etc/spool"}) {
      struct stat st {};
      ::lstat(name, &st);
      out += std::string(name) + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
             std::to_string(st.st_mode & 07777) + "; ";
    }
    return out;
  };
  const std::string before = owners();
  fs::create_symlink("etc", "link-etc");
  for (const char* command : {"atlas solCA.dat Sol.dat --max-width 8 --max-period 8 --types 2", "hunt --skip 5778 --trials 1"}) {
    const Result r = tool(std::string(command) + " --out link-etc");
    EXPECT_EQ(r.code, 2) << command;
    EXPECT_NE(r.err.find("cannot write link-etc: is a symbolic link (to etc)"), std::string::npos) << r.err;
    EXPECT_EQ(std::distance(fs::directory_iterator("etc"), fs::directory_iterator()), 1) << command << ": etc changed";
    EXPECT_EQ(owners(), before);
  }
  for (const char* command : {"atlas solCA.dat Sol.dat --max-width 8 --max-period 8 --types 2", "hunt --skip 5778 --trials 1"}) {
    const Result r = tool(std::string(command) + " --out etc");
    ASSERT_EQ(r.code, 0) << command << ": " << r.err;
    EXPECT_EQ(owners(), before) << command;
    EXPECT_EQ(fileBytes("etc/spool/queue"), std::vector<std::uint8_t>{7});
  }
  EXPECT_TRUE(fs::exists("etc/index.html") && fs::exists("etc/Sol.dat"));
}

// On a full disk the atlas leaves no staging folder, and names --out and
// the cause. Needs a small tmpfs, which only root may mount.
TEST_F(HostileInputs, AFullDiskLeavesNothingBehind) {
  fs::create_directory("small");
  if (::mount("tmpfs", "small", "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  struct Unmount {
    ~Unmount() { ::umount("small"); }
  } unmount;
  const Result r = tool("atlas solCA.dat Sol.dat --max-width 10 --max-period 12 --types 3 --out small/atlas");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err.rfind("ondrix-tool: cannot write small/atlas: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(".tmp."), std::string::npos) << r.err;
  EXPECT_EQ(fs::directory_iterator("small"), fs::directory_iterator()) << "the staging folder stays";
}

}  // namespace
}  // namespace ondrix
