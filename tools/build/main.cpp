// codexa-build: builds a corpus directory from a source.
#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/programfolder.h"
#include "engine/variants.h"
#include "tools/build/corpusbuilder.h"
#include "tools/build/defaultsource.h"
#include "tools/build/jsonsource.h"
#include "tools/build/progress.h"
#include "tools/build/textsource.h"
#include "tools/build/variantgroups.h"

namespace {

namespace fs = std::filesystem;
using namespace codexa::build;

// This text is printed to stdout for --help and to stderr after any usage error.
constexpr const char* kUsage =
    "usage: codexa-build [--default | --texts] [--variants DIR] [--memory MB] SOURCE OUTDIR\n"
    "\n"
    "Builds the corpus files the reader opens (Index-fl.h/.cnt, the index pairs\n"
    "Index, Index_content and Index_desc, yitizi.txt, zemo.dir) into OUTDIR.\n"
    "Files are written beside OUTDIR's corpus first and moved in only when all\n"
    "are complete, so a failed or interrupted (Ctrl+C) build leaves the corpus\n"
    "there untouched and no scratch files behind.\n"
    "\n"
    "  SOURCE          a JSON source file (format: tools/build/jsonsource.h), or\n"
    "                  with --default the unpacked chinese-poetry package, or\n"
    "                  with --texts a folder of plain-text files\n"
    "  --default       map the chinese-poetry package (the default corpus)\n"
    "  --texts         SOURCE is a folder of UTF-8 text files: folders in it are\n"
    "                  categories, folders in those works, each .txt file in a\n"
    "                  work a volume; a line starting with \"#\" titles a piece,\n"
    "                  other lines are paragraphs, text in （…） or (…) is\n"
    "                  annotation (details: tools/build/textsource.h)\n"
    "  --variants DIR  variant groups from the Unihan and OpenCC tables in DIR\n"
    "                  (as tools/build/prepare-variant-sources.sh writes them),\n"
    "                  or the groups of the corpus in DIR when it holds\n"
    "                  yitizi.txt; without it the groups of the default corpus\n"
    "                  beside codexa-build (its yitizi.txt), or none when there\n"
    "                  is none, as the summary then says\n"
    "  --memory MB     hold at most about MB megabytes (MiB) in memory (default\n"
    "                  1024): past it the position lists go to scratch files in\n"
    "                  OUTDIR while the source is read; the corpus is the same,\n"
    "                  byte for byte, for any budget\n";

// Filled by ParseOptions. With neither defaultSource nor texts set, SOURCE is read as JSON.
// memoryBudget is in bytes.
struct Options {
  bool defaultSource = false;
  bool texts = false;
  fs::path variants;
  uint64_t memoryBudget = kDefaultMemoryBudget;
  fs::path source;
  fs::path output;
};

// False with the reason in `error` on a usage error.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--default") {
      options.defaultSource = true;
    } else if (arg == "--texts") {
      options.texts = true;
    } else if (arg == "--variants") {
      if (i + 1 == argc) {
        error = "--variants needs a folder";
        return false;
      }
      options.variants = argv[++i];
    } else if (arg == "--memory") {
      // When --memory is the last argument, the text is empty, so from_chars fails and the error
      // quotes "".
      const char* text = i + 1 < argc ? argv[++i] : "";
      const char* end = text + std::strlen(text);
      uint64_t megabytes = 0;
      const auto [at, ec] = std::from_chars(text, end, megabytes);
      // Only a whole decimal number passes: "512M" leaves `at` short of `end`. The cap of 2^40 MiB
      // keeps the shift below within 64 bits (2^40·2^20 = 2^60). For example, "512" becomes
      // 536870912 bytes.
      if (ec != std::errc() || at != end || megabytes == 0 || megabytes > (uint64_t{1} << 40)) {
        error = "--memory needs a number of megabytes (MiB) above 0, not \"" + std::string(text) + "\"";
        return false;
      }
      options.memoryBudget = megabytes << 20;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      // --help ends the program at once; arguments after it are not checked.
      std::exit(0);
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  // This is checked after the whole loop, so the order of the two flags does not matter.
  if (options.defaultSource && options.texts) {
    error = "--default and --texts exclude each other";
    return false;
  }
  // For example, passing three paths gives "codexa-build needs SOURCE and OUTDIR, 3 given".
  if (positional.size() != 2) {
    error = "codexa-build needs SOURCE and OUTDIR, " + std::to_string(positional.size()) + " given";
    return false;
  }
  options.source = positional[0];
  options.output = positional[1];
  return true;
}

void PrintSummary(const BuildSummary& summary, const fs::path& output, const std::string& variantNote,
                  double seconds) {
  // textBytes is divided by 1e6, so pages are reported in decimal MB, while --memory counts MiB.
  std::printf("Built %s pages (%s characters indexed, %.1f MB of pages), %s catalogue records, %s variant groups "
              "in %s\n",
              Grouped(summary.pages).c_str(), Grouped(summary.characters).c_str(), summary.textBytes / 1e6,
              Grouped(summary.catalogueRecords).c_str(), Grouped(summary.variantGroups).c_str(),
              output.string().c_str());
  for (const auto& [file, size] : summary.files) std::printf("  %-22s %12s bytes\n", file.c_str(), Grouped(size).c_str());
  if (summary.droppedEmptyNodes > 0) {
    std::printf("  left out of the catalogue: %s entries without pages\n", Grouped(summary.droppedEmptyNodes).c_str());
  }
  for (const std::string& path : summary.leftOut) std::printf("  left out, without pages: %s\n", path.c_str());
  std::printf("  %s\n", variantNote.c_str());
  std::printf("Time: %.1f s\n", seconds);
}

void PrintTextsRead(const TextSourceReport& report, const fs::path& source) {
  std::printf("Read %s text files (%s bytes) from %s\n", Grouped(report.files).c_str(), Grouped(report.bytes).c_str(),
              source.string().c_str());
  for (const std::string& entry : report.passedOver) {
    std::printf("  passed over (not a category or work folder, or a volume .txt file): %s\n", entry.c_str());
  }
}

// The variant groups a build writes, and where they came from.
struct VariantChoice {
  VariantGroups groups;
  fs::path origin;  // the folder or table read; empty when none was found
};

// The groups of the tables in `folder`, or of the corpus there.
VariantGroups LoadGroups(const fs::path& folder) {
  VariantGroups groups;
  std::string error;
  // A folder holding yitizi.txt is read as a corpus table; any other folder is read as
  // Unihan/OpenCC tables. A failure of either throws BuildError, which main reports without
  // writing anything.
  if (fs::exists(folder / kVariantFileName)) {
    CVariantTable table;
    if (!table.Load(folder)) throw BuildError("variant groups: cannot read " + (folder / kVariantFileName).string());
    return table.groups();
  }
  if (!LoadVariantGroups(folder, groups, error)) {
    throw BuildError("variant groups: " + error +
                     "; --variants takes a corpus folder that holds yitizi.txt (the program folder, say) or the "
                     "tables prepare-variant-sources.sh writes");
  }
  return groups;
}

// Without --variants, the table of the default corpus beside the builder
// (build/bin once dev.sh built it, <prefix>/lib/codexa with codexa-data),
// so that one's own texts fold variants as the default corpus does. Without
// one the build goes on, and the summary says the corpus has no groups.
VariantChoice ChooseGroups(const fs::path& given, const fs::path& programFolder) {
  // An explicitly given folder must load, or the build fails; its path becomes the origin in the
  // summary.
  if (!given.empty()) return {LoadGroups(given), given};
  CVariantTable table;
  // A missing or empty table beside the program yields an empty choice. Its empty origin is what
  // makes VariantNote report that there are no groups.
  if (!table.Load(programFolder) || table.groups().empty()) return {};
  return {table.groups(), programFolder / kVariantFileName};
}

// The summary's line on the variant groups.
std::string VariantNote(const VariantChoice& choice, const fs::path& programFolder) {
  if (!choice.origin.empty()) return "variant groups from " + choice.origin.string();
  return std::string("no variant groups: neither --variants DIR nor a ") + kVariantFileName +
         " beside codexa-build in " + programFolder.string() +
         " (the default corpus's, installed with codexa-data); variant forms do not fold in this corpus";
}

// The signal that asked the build to stop, 0 while none did. The build
// checks it before each page and each step of the writing and stops by
// throwing, so that the temporary folder is removed on the way out; a
// second signal ends the process at once (the next build removes what it
// left).
volatile sig_atomic_t g_stopSignal = 0;

// The handler only stores the signal number. The actual stop happens later, when the builder calls
// StopWhenAsked.
void RequestStop(int signal) { g_stopSignal = signal; }

void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = RequestStop;
  // SA_RESETHAND restores the default action after the first delivery, so a second SIGINT or
  // SIGTERM ends the process instead of setting the flag again.
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

// Stopped does not derive from std::exception, so the catch for errors cannot take it. Only main's
// first catch handles it.
struct Stopped {
  int signal;
};

void StopWhenAsked() {
  // The builder calls this through SetCheck, so a signal turns into an exception at the builder's
  // next check.
  if (g_stopSignal != 0) throw Stopped{g_stopSignal};
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "codexa-build: %s\n", error.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  // The handlers are installed before the try block, so an interrupt at any point of the build is
  // turned into Stopped.
  CatchStopSignals();
  try {
    CheckOutput(options.output);
    const fs::path programFolder = ProgramFolder(argv[0]);
    VariantChoice variants = ChooseGroups(options.variants, programFolder);
    Progress progress;
    // Only the groups are moved out. variants.origin stays intact for VariantNote after the build.
    CorpusBuilder builder(std::move(variants.groups), {}, options.memoryBudget);
    builder.SetCheck(StopWhenAsked, &progress);
    // Prepare runs before any reader, because each reader feeds its pages into the builder.
    builder.Prepare(options.output);
    if (options.defaultSource) {
      ReadDefaultSource(options.source, builder, progress);
    } else if (options.texts) {
      PrintTextsRead(ReadTextSource(options.source, builder, progress), options.source);
    } else {
      // Unlike the other two readers, the JSON reader is given no Progress.
      ReadJsonSource(options.source, builder);
    }
    const BuildSummary summary = builder.Write(options.output);
    PrintSummary(summary, options.output, VariantNote(variants, programFolder),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
  } catch (const Stopped& stopped) {
    std::fprintf(stderr, "\ncodexa-build: stopped by %s; nothing was written; %s is as it was\n",
                 stopped.signal == SIGINT ? "Ctrl+C (SIGINT)" : "SIGTERM", options.output.string().c_str());
    // Follows the shell convention of 128 plus the signal number: SIGINT (2) gives 130.
    return 128 + stopped.signal;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "\ncodexa-build: %s\ncodexa-build: nothing was written; %s is as it was\n", e.what(),
                 options.output.string().c_str());
    // Build errors exit with 1, kept apart from usage errors, which exit with 2.
    return 1;
  }
}
