/*
 * Implements the codexa-search command line. ParseSearchArguments turns the argument words into
 * SearchOptions and rejects options that clash. RunSearch builds the query and checks it before
 * the corpus opens. It then evaluates the query on the index and does one of three things: renders
 * one page, prints the engine's page and count arrays, or cuts the result to a catalogue scope and
 * prints it as TSV rows, JSON or keyword-in-context lines. FinishOutput runs last, so a failed
 * write turns into its own exit code. The helpers in the anonymous namespace escape text for TSV
 * and JSON and resolve the scope node.
 */
#include "tools/search/searchcommand.h"

#include <charconv>
#include <cstdio>

#include "base/unicode.h"
#include "corpus/catalogue.h"
#include "corpus/filelistformat.h"
#include "corpus/nearwindow.h"
#include "engine/index.h"
#include "session/searchrun.h"
#include "tools/search/scopehint.h"

namespace {

// A TSV field: tabs and line breaks inside a name would split the row.
std::string TsvField(std::string out) {
  // Each tab, line feed and carriage return becomes one space, so a title "a\tb" prints as "a b"
  // and the row keeps its column count.
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

// Converts to UTF-8 first, then applies the same replacement, so the UTF-16 catalogue fields and
// the UTF-8 context lines are cleaned alike.
std::string TsvField(std::u16string_view text) { return TsvField(ToUtf8(text)); }

// A JSON string literal. Unpaired surrogates (possible in odd catalogue
// names) are written as escapes, so the output stays valid UTF-8.
std::string JsonString(std::u16string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // `high` marks a lead surrogate (D800 to DBFF). `pairs` holds only when a trail (DC00 to DFFF)
    // follows it inside the view. For U+20000, stored as D840 DC00, `pairs` is true. A D840 in the
    // last position, or followed by a plain character, is not paired.
    const bool high = unit >= 0xD800 && unit < 0xDC00;
    const bool pairs = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
    // Both characters are ASCII, so the cast to char keeps them exactly.
    if (unit == u'"' || unit == u'\\') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit < 0x20 || (unit >= 0xD800 && unit < 0xE000 && !pairs)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
      out += escape;
    } else {
      // A pair is converted as one two-unit substring, so it yields one four-byte UTF-8 character;
      // the extra ++i then skips the trail that was just written.
      Utf16ToUtf8(text.substr(i, pairs ? 2 : 1), out);
      if (pairs) ++i;
    }
  }
  return out + "\"";
}

// One row per entry, in the run's entry order, with six columns: category, title, volume, file
// number, page and hit count. The run's tally line closes the output, even when there are no
// entries.
void PrintList(const CSearchRun& run, std::ostream& out) {
  for (const SearchNodeTag& e : run.Entries()) {
    out << TsvField(e.category) << '\t' << TsvField(e.title) << '\t' << TsvField(e.volume) << '\t' << e.fileNumber
        << '\t' << e.pageNumber << '\t' << e.hitCount << '\n';
  }
  out << run.Tally() << '\n';
}

void PrintJson(const CSearchRun& run, std::ostream& out) {
  const CHitList& entries = run.Entries();
  // "pages" is the number of entries after the scope cut, and "hits" is the run's total; both come
  // before the array.
  out << "{\"pages\":" << entries.size() << ",\"hits\":" << run.TotalHits() << ",\"entries\":[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SearchNodeTag e = entries[i];
    // A comma goes before every entry except the first, and each entry starts on a new line. The
    // numbers are written unquoted.
    out << (i == 0 ? "" : ",") << "\n{\"category\":" << JsonString(e.category) << ",\"title\":" << JsonString(e.title)
        << ",\"volume\":" << JsonString(e.volume) << ",\"fileNumber\":" << e.fileNumber << ",\"page\":" << e.pageNumber
        << ",\"hitCount\":" << e.hitCount << "}";
  }
  out << "]}\n";
}

// Every occurrence on the listed pages, in list order, one TSV line each.
void PrintKwic(const CSearchRun& run, CIndex& index, const SearchOptions& options, std::ostream& out) {
  std::vector<KwicLine> lines;
  for (const SearchNodeTag& e : run.Entries()) {
    // The five label columns are built once per entry and reused for each of its occurrence lines.
    // The trailing tab lets the left context follow directly.
    const std::string labels = TsvField(e.category) + '\t' + TsvField(e.title) + '\t' + TsvField(e.volume) + '\t' +
                               std::to_string(e.fileNumber) + '\t' + std::to_string(e.pageNumber) + '\t';
    // One vector is passed to every call; the occurrences found on this entry's page, with the
    // run's query and the --kwic width, are read back from it.
    index.FindOccurrences(e.pageNumber, run.GetQuery(), options.kwicContext, lines);
    for (const KwicLine& line : lines) {
      // The three context columns complete the eight columns listed in the usage text.
      out << labels << TsvField(line.left) << '\t' << TsvField(line.hit) << '\t' << TsvField(line.right) << '\n';
    }
  }
}

// The scope node of `options`: the root for the whole corpus, the node at
// its path, or record 1 as the search form starts. Null, with the reason on
// `err`, when there is none.
const ContentsNodeTag* FindScope(const CCatalogue& catalogue, const SearchOptions& options, std::ostream& err) {
  // --all takes the catalogue root before any path lookup, so it works even when no record path is
  // given.
  if (options.wholeCorpus) return &catalogue.Root();
  // With neither --all nor --scope, record 1 is the scope.
  int record = 1;
  if (options.scope) {
    std::u16string path;
    Utf8ToUtf16(*options.scope, path);
    // A result of 0 is treated as "no such path". The UTF-16 path is also passed to ScopeHint so
    // it can suggest nearby paths.
    record = catalogue.FindRecordByPath(path);
    if (record == 0) {
      err << "codexa-search: no catalogue node has the path \"" << *options.scope << "\"\n";
      // The hint is printed as a second line, and only when ScopeHint returns something.
      if (const std::string hint = ScopeHint(catalogue, path); !hint.empty()) err << "codexa-search: " << hint << '\n';
      return nullptr;
    }
  }
  // The record-to-node lookup can still fail, for example for record 1 when the catalogue did not
  // load; that case uses the shared kNoScope message instead of the path message.
  const ContentsNodeTag* scope = catalogue.FindNodeByRecord(record);
  if (scope == nullptr) err << "codexa-search: " << MessageOf(SearchStatus::kNoScope) << '\n';
  return scope;
}

SearchExit Render(CIndex& index, const SearchOptions& options, const SearchQuery& query, std::ostream& out,
                  std::ostream& err) {
  // renderPage is unsigned, so this single test covers every out-of-range page: with 7 pages, page
  // 7 fails and pages 0 to 6 pass.
  if (options.renderPage >= index.GetPageCount()) {
    err << "codexa-search: page " << options.renderPage << " does not exist; the corpus has " << index.GetPageCount()
        << " pages (0 to " << index.GetPageCount() << " - 1)\n";
    return SearchExit::kRender;
  }
  std::string html;
  // An empty result is how an unreadable page is detected; nothing is written to `out` in that
  // case.
  index.RenderHit(options.renderPage, html, query);
  if (html.empty()) {
    err << "codexa-search: page " << options.renderPage << " could not be read\n";
    return SearchExit::kRender;
  }
  out << html;
  return SearchExit::kOk;
}

bool ParseTarget(std::string_view name, SearchOptions& options) {
  // The target and the display code both come from one table entry, so they cannot disagree. On an
  // unknown name, `options` is left unchanged.
  const TargetInfo* info = FindTargetByName(name);
  if (info == nullptr) return false;
  options.target = info->target;
  options.displayCode = info->display;
  return true;
}

bool ParseNumber(std::string_view text, uint32_t& number) {
  // With an unsigned target, from_chars rejects "-1" and "+1" and an empty text, and returns an
  // error code on overflow. The end-pointer test also rejects trailing text such as "5字". Leading
  // spaces are not skipped.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The widest context --kwic takes: more than any paragraph needs.
constexpr uint32_t kMaxKwicContext = 10000;

bool SetForm(SearchOptions& options, OutputForm form, std::string& error) {
  // Every form except the default kList may be requested once, or repeated as itself ("--json
  // --json" passes). Any change to a different form fails, and the message depends on whether
  // --kwic is one of the two forms. For example, "--kwic 3 --json" reports "--kwic excludes ...".
  if (options.form != OutputForm::kList && options.form != form) {
    error = form == OutputForm::kKwic || options.form == OutputForm::kKwic
                ? "--kwic excludes --json, --raw and --render"
                : "--json, --raw and --render exclude each other";
    return false;
  }
  options.form = form;
  return true;
}

}  // namespace

std::string SearchUsage() {
  return "Usage: codexa-search [--corpus DIR] [--or] [--target full|main|notes] [--no-variants]\n"
         "                     [--scope PATH | --all] [--json | --raw | --kwic N] [--render PAGE]\n"
         "                     [--not KEYWORD]... [--near N] [--ignore-punctuation]\n"
         "                     [--regex]\n"
         "                     QUERY...\n"
         "\n"
         "Searches the corpus as the reader's search form does and prints the hit\n"
         "entries inside the scope, one per line, in list order:\n"
         "  category<TAB>work<TAB>volume<TAB>file number<TAB>page<TAB>hits\n"
         "then the tally line. Several QUERY arguments are joined with spaces; each\n"
         "space-separated keyword may use \"?\" (one character) and \"*\" (a gap).\n"
         "\n"
         "  --corpus DIR     corpus folder (default: the folder of this program)\n"
         "  --or             pages with any keyword (default: pages with all)\n"
         "  --target T       full (default), main (main text) or notes (annotations)\n"
         "  --no-variants    do not fold variant characters\n"
         "  --not KEYWORD    leave out the pages holding KEYWORD (wildcards, target and\n"
         "                   folding as for QUERY; repeatable); it is neither counted\n"
         "                   nor marked\n"
         "  --near N         count a page only where every keyword matches inside one\n"
         "                   window of N characters (1 to 300; punctuation counts, no\n"
         "                   window crosses a paragraph or an annotation's edge); each\n"
         "                   window is one hit, its matches marked; not with --or\n"
         "  --ignore-punctuation\n"
         "                   match a keyword (and a --not keyword) across punctuation,\n"
         "                   symbols, spaces, line breaks and, in the main text,\n"
         "                   annotations between its characters; \"?\" is then one\n"
         "                   character other than those, \"*\" a gap within the\n"
         "                   paragraph; a hit's mark and context cover the whole stretch\n"
         "  --regex          read each keyword (and each --not) as a regular expression\n"
         "                   (PCRE2, UTF-8, Unicode classes, backreferences: \"(.)\\1\"\n"
         "                   finds reduplicated characters); a match stays inside one\n"
         "                   paragraph, heading or annotation; with folding, literal\n"
         "                   characters match their variant forms; a space inside a\n"
         "                   pattern is written \\x{20} or \\s\n"
         "  --scope PATH     catalogue path joined by \"\\\", e.g. \"經部\\論語\"\n"
         "                   (default: the catalogue's first record)\n"
         "  --all            the whole corpus as the scope: every page of the result,\n"
         "                   labelled with the category that holds it\n"
         "  --json           print one JSON object: pages, hits, entries\n"
         "  --raw            print the engine's result before any scope: page<TAB>count\n"
         "  --render PAGE    print the HTML of page PAGE (0-based) with the hits marked\n"
         "  --kwic N         print every occurrence on the listed pages, in list order:\n"
         "                   category<TAB>work<TAB>volume<TAB>file number<TAB>page<TAB>\n"
         "                   left context<TAB>hit<TAB>right context\n"
         "                   with up to N characters of context either side (at most\n"
         "                   10000); a context ends where its paragraph, heading or\n"
         "                   annotation ends\n"
         "  --help           print this text\n"
         "\n"
         "Exit codes: 0 done (also with no hit), 2 usage, 3 corpus does not open,\n"
         "4 query empty or refused (it may not hold ASCII letters or digits; with\n"
         "--regex, a pattern that does not compile or reaches its match limit),\n"
         "5 no such scope, 6 page to render does not exist.\n"
         "7 output could not be written (a full disk, say).\n";
}

bool ParseSearchArguments(const std::vector<std::string>& args, SearchOptions& options, std::string& error) {
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A word becomes part of the query when options have ended, when it is shorter than two
    // characters (a lone "-"), or when it does not start with '-'. Query words may appear between
    // options.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    // Value-taking options are checked for a following word before dispatch. So "學 --scope"
    // reports "--scope needs a value", and every args[++i] below stays inside the vector.
    const bool takesValue =
        arg == "--corpus" || arg == "--target" || arg == "--scope" || arg == "--render" || arg == "--kwic" ||
        arg == "--not" || arg == "--near";
    if (takesValue && i + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    // After "--", words that start with '-' are query words.
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--or") {
      options.orMode = true;
    } else if (arg == "--no-variants") {
      options.variants = false;
    } else if (arg == "--ignore-punctuation") {
      options.ignorePunctuation = true;
    } else if (arg == "--regex") {
      options.regex = true;
    } else if (arg == "--json") {
      if (!SetForm(options, OutputForm::kJson, error)) return false;
    } else if (arg == "--raw") {
      if (!SetForm(options, OutputForm::kRaw, error)) return false;
    } else if (arg == "--all") {
      options.wholeCorpus = true;
    } else if (arg == "--kwic") {
      if (!SetForm(options, OutputForm::kKwic, error)) return false;
      // ++i consumes the value, so the loop resumes after it. The range is 0 to kMaxKwicContext; 0
      // prints the hits without context.
      if (!ParseNumber(args[++i], options.kwicContext) || options.kwicContext > kMaxKwicContext) {
        error = "--kwic takes a number of characters from 0 to 10000, not \"" + args[i] + "\"";
        return false;
      }
    } else if (arg == "--not") {
      // Repeated --not values are joined with spaces, so "--not 思 --not 苗" gives the same text as
      // "--not '思 苗'".
      options.excluded += (options.excluded.empty() ? "" : " ") + args[++i];
    } else if (arg == "--near") {
      uint32_t width = 0;
      // The width is checked against kMinNearWindow and kMaxNearWindow; 0 stays unusable because 0
      // in nearWindow means "off".
      if (!ParseNumber(args[++i], width) || width < kMinNearWindow || width > kMaxNearWindow) {
        error = "--near takes a number of characters from 1 to 300, not \"" + args[i] + "\"";
        return false;
      }
      options.nearWindow = static_cast<int>(width);
    } else if (arg == "--corpus") {
      options.corpus = args[++i];
    } else if (arg == "--scope") {
      options.scope = args[++i];
    } else if (arg == "--target") {
      if (!ParseTarget(args[++i], options)) {
        error = "--target takes full, main or notes, not \"" + args[i] + "\"";
        return false;
      }
    } else if (arg == "--render") {
      if (!SetForm(options, OutputForm::kRender, error)) return false;
      // The page number is checked only as a number here; Render compares it with the page count
      // once the corpus is open.
      if (!ParseNumber(args[++i], options.renderPage)) {
        error = "--render takes a page number, not \"" + args[i] + "\"";
        return false;
      }
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  // --help returns before the query and the clash checks, so it needs no QUERY and ignores any
  // conflicting options.
  if (options.help) return true;
  if (words.empty()) {
    error = "no QUERY given";
    return false;
  }
  // The words are joined with single spaces, so "學" "朋" as two arguments equals one argument "學
  // 朋".
  for (std::size_t i = 0; i < words.size(); ++i) options.query += (i == 0 ? "" : " ") + words[i];
  std::u16string check;
  // Utf8ToUtf16 is used here only as a validity check; `check` is overwritten and discarded. The
  // path is checked only when --scope was given.
  if (!Utf8ToUtf16(options.query, check) || (options.scope && !Utf8ToUtf16(*options.scope, check))) {
    error = "QUERY and PATH must be UTF-8 text";
    return false;
  }
  // The --not text is checked even when empty.
  if (!Utf8ToUtf16(options.excluded, check)) {
    error = "--not takes UTF-8 text";
    return false;
  }
  // These clash checks run after the whole loop, so option order does not matter: "--or --near 5"
  // and "--near 5 --or" both fail.
  if (options.nearWindow != 0 && options.orMode) {
    error = "--near counts windows holding every keyword: it does not go with --or";
    return false;
  }
  if (options.nearWindow != 0 && options.ignorePunctuation) {
    error = "--near counts characters as the page has them: it does not go with --ignore-punctuation";
    return false;
  }
  if (options.regex && (options.nearWindow != 0 || options.ignorePunctuation)) {
    error = "--regex has its own means for nearness and punctuation: it goes with neither --near nor "
            "--ignore-punctuation";
    return false;
  }
  // --raw and --render return in RunSearch before the catalogue is read, so a scope or --all given
  // with them would have no effect; it is refused.
  if (options.scope && (options.form == OutputForm::kRaw || options.form == OutputForm::kRender)) {
    error = "--scope does not apply to --raw and --render, which work before any scope";
    return false;
  }
  if (options.wholeCorpus && options.scope) {
    error = "--all and --scope exclude each other";
    return false;
  }
  if (options.wholeCorpus && (options.form == OutputForm::kRaw || options.form == OutputForm::kRender)) {
    error = "--all does not apply to --raw and --render, which work before any scope";
    return false;
  }
  return true;
}

SearchExit RunSearch(const SearchOptions& options, const std::filesystem::path& corpus, std::ostream& out,
              std::ostream& err) {

  // The query is read as the search form reads its keyword box, and
  // checked before the corpus is opened, so a bad query is told apart from
  // a bad corpus.
  std::u16string text;
  std::u16string excluded;
  // The conversion results are not tested here; ParseSearchArguments checks the same strings when
  // it fills the options.
  Utf8ToUtf16(options.query, text);
  Utf8ToUtf16(options.excluded, excluded);
  // The AND or OR mode comes from --or, and the display code comes from the --target lookup.
  SearchQuery query =
      ParseQuery(text, options.orMode ? SearchMode::kOr : SearchMode::kAnd, options.displayCode, options.variants);
  query.nearWindow = options.nearWindow;
  query.Exclude(excluded).ignorePunctuation = options.ignorePunctuation;
  query.regex = options.regex;
  // The query is moved into the run, so later code reaches it only through run.GetQuery().
  CSearchRun run(std::move(query));
  // Check runs before the corpus opens, so a refused keyword gives exit 4 even when the corpus
  // folder is missing.
  const SearchStatus status = run.Check();
  if (status == SearchStatus::kRefusedKeyword) {
    // Said in English, with the rule, for the script's author.
    err << "codexa-search: the query is refused: keywords may not hold ASCII letters, digits or other characters "
           "below U+0100 except \"?\" and \"*\"\n";
    return SearchExit::kQueryRefused;
  }
  // Every other status that is not kDone, such as an empty query or a regex that does not compile,
  // prints the run's own message and uses the same exit code as a refusal.
  if (status != SearchStatus::kDone) {
    err << "codexa-search: " << run.Message() << '\n';
    return SearchExit::kQueryRefused;
  }

  CIndex index;
  // The target selects which index opens. On failure, the shared open-failure message is followed
  // by the folder, so scripts see where it looked.
  if (!index.Open(corpus, kCorpusNameUtf16, options.target)) {
    err << "codexa-search: " << kOpenFailedMessage << '\n';
    err << "codexa-search: cannot open the corpus in " << corpus.string() << '\n';
    return SearchExit::kCorpus;
  }
  // The page is rendered with the query as read, before any search.
  if (options.form == OutputForm::kRender) return Render(index, options, run.GetQuery(), out, err);

  // A pattern that reaches its limit stops the search: no result at all is
  // printed rather than a part of one.
  if (run.Evaluate(index) != SearchStatus::kDone) {
    // Nothing is printed to `out` when Evaluate fails.
    err << "codexa-search: " << run.Message() << '\n';
    return SearchExit::kQueryRefused;
  }
  const std::vector<uint32_t>& pages = index.GetPageArray();
  const std::vector<uint32_t>& counts = index.GetCountArray();
  if (options.form == OutputForm::kRaw) {
    // The page and count arrays are read in step, bounded by the shorter one, and printed in the
    // engine's order without sorting. This return comes before the catalogue is read, so --raw
    // works on a corpus without one.
    for (std::size_t i = 0; i < pages.size() && i < counts.size(); ++i) out << pages[i] << '\t' << counts[i] << '\n';
    return SearchExit::kOk;
  }

  // The listing "zemo.txt" is the reader's diagnostic; a script's working
  // folder is left alone.
  CCatalogue catalogue;
  std::string reason;
  // The catalogue is loaded from the corpus folder with an empty second argument. `reason` and the
  // load result are reported separately, because a reason can be set in either case.
  const bool catalogueLoads = catalogue.Load(corpus / kCatalogueFileName, {}, reason);
  if (!reason.empty()) err << "codexa-search: " << reason << '\n';
  if (!catalogueLoads) err << "codexa-search: " << kCatalogueMissingMessage << '\n';
  // A failed catalogue load is not fatal by itself: --all still scopes to the root. Only a missing
  // scope node gives exit 5.
  const ContentsNodeTag* scope = FindScope(catalogue, options, err);
  if (scope == nullptr) return SearchExit::kNoScope;
  // The run's entries are cut to the scope before any printing, so all three forms below show the
  // same entries.
  run.CutToScope(index, *scope);
  if (options.form == OutputForm::kJson) {
    PrintJson(run, out);
  } else if (options.form == OutputForm::kKwic) {
    PrintKwic(run, index, options, out);
  } else {
    PrintList(run, out);
  }
  return SearchExit::kOk;
}

SearchExit FinishOutput(SearchExit result, std::ostream& out, std::ostream& err) {
  // The flush pushes buffered text out now, so a write failure such as a full disk shows in the
  // stream state before it is tested. Otherwise `result` passes through unchanged, failure codes
  // included.
  out.flush();
  if (out) return result;
  err << "codexa-search: cannot write the output; what was printed is incomplete\n";
  return SearchExit::kOutput;
}
