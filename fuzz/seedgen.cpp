// Writes the seed corpora of the fuzz targets, one folder per target under
// the folder given, from small valid corpora made with the corpus writer:
//   fuzz_seedgen fuzz/seeds
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "corpus/catalogueformat.h"
#include "writer/piecewriter.h"
#include "engine/indexformat.h"
#include "engine/ngramtable.h"
#include "engine/variants.h"
#include "fuzz/fuzzinput.h"
#include "fuzz/indexcodes.h"
#include "fuzz/ngramzones.h"
#include "session/bookmarks.h"
#include "writer/corpuswriter.h"
#include "writer/scratchdir.h"
#include "writer/textcorpus.h"

namespace {

namespace fs = std::filesystem;
using codexa::fuzz::FuzzInputBuilder;
using codexa::fuzz::Utf16Bytes;
using codexa::writer::ScratchDir;

// Set once in main from the command line before any seed function runs; every Seed call writes
// beneath it.
fs::path g_seeds;

// Creates the target's folder if needed and overwrites any file of the same name with the
// builder's bytes, written unchanged in binary mode.
void Seed(const std::string& target, const std::string& name, const FuzzInputBuilder& input) {
  fs::create_directories(g_seeds / target);
  std::ofstream(g_seeds / target / name, std::ios::binary).write(input.bytes().data(), input.bytes().size());
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  Utf16ToUtf8(text, out);
  return out;
}

// A stored page as the builder writes them: title, two cells, an annotation.
std::string PageHtml(std::u16string_view first, std::u16string_view second, std::u16string_view note) {
  // The title is the first two UTF-16 units of `first`, and `first` and `second` each appear twice
  // in the body.
  return "<html><head><meta charset=utf-8><title>" + Utf8(first.substr(0, 2)) +
         "</title></head><body><table><tr><TD width=80>" + Utf8(first) + "<br><font size=-1 color=\"#993366\">" +
         Utf8(note) + "</font></TD><TD>" + Utf8(second) + "<p>" + Utf8(first) + "<h4>" + Utf8(second) +
         "</TD></tr></table></body></html>";
}

void FileListSeeds() {
  // The third page has no content and a name with extra dots, beside two real pages.
  const std::vector<codexa::writer::StoredPage> pages = {
      {"\xE7\xB6\x93\xE9\x83\xA8\\\xE5\x8D\xB7\xE4\xB8\x80\\0001.htm", PageHtml(u"一丁丂", u"七丄", u"丁")},
      {"\xE7\xB6\x93\xE9\x83\xA8\\\xE5\x8D\xB7\xE4\xB8\x80\\0002.htm", PageHtml(u"丁七", u"一丂丁", u"")},
      {"vol\\x\\5.a.b", ""},
  };
  // The list is written once for each name length, giving one seed per length from the same pages.
  for (uint32_t nameLength : {100u, 260u}) {
    ScratchDir dir;
    std::string error;
    if (!codexa::writer::WriteFileList(dir.path(), kCorpusName, pages, nameLength, error))
      throw std::runtime_error(error);
    // The seed lays out two u32 values and a byte, then a chunk holding the UTF-16 bytes of the
    // query, a chunk holding the header file, and the text file as the rest.
    Seed("filelist", "names" + std::to_string(nameLength),
         FuzzInputBuilder()
             .U32(0)
             .U32(2)
             .Byte(0)
             .Chunk(Utf16Bytes(u"丁 一\u3000七"))
             .Chunk(dir.Read(FileListHeaderName()))
             .Rest(dir.Read(FileListTextName())));
  }
}

// Query picks (see alphabet.h): 0-7 letters, 8 '?', 9 '*', 10 space.
std::string Picks(std::initializer_list<uint8_t> picks) { return std::string(picks.begin(), picks.end()); }

void IndexSeeds() {
  const std::vector<std::vector<uint32_t>> groups = {{0x4E00, 0x4E01}, {0x4E02, 0x4E03}};
  codexa::writer::TextCorpusWriter corpus(groups);
  corpus.AddPage(U"\u4E00\u4E01\u4E02\u4E00\u4E01");
  corpus.AddPage(U"\u4E03\u4E02");
  // Lists of more than a hundred records, so that they get skip tables.
  for (int p = 0; p < 150; ++p) corpus.AddPage(p % 5 ? U"\u4E00\u4E01\u4E02\u4E03\u4E00" : U"\u4E03\u4E00");
  ScratchDir dir;
  std::string error;
  if (!corpus.Write(dir.path(), {.interleave = true, .seed = 3}, error)) throw std::runtime_error(error);
  const std::string header = dir.Read(IndexHeaderName());

  struct Query {
    const char* name;
    uint8_t flags;
    std::string picks;
  };
  // In the picks, 10 splits keywords, 8 and 9 add '?' and '*', so "and" is two letters, a space
  // and a third letter.
  const Query queries[] = {{"and", 0, Picks({0, 1, 10, 2})},
                           {"or-variants", 3, Picks({0, 8, 2, 10, 3})},
                           {"star-render", 6, Picks({0, 9, 1, 10, 2, 9, 9, 0})}};
  for (const Query& query : queries) {
    FuzzInputBuilder input;
    input.Byte(query.flags).Chunk(query.picks);
    // For each listed code, four header fields are read from the written header and re-encoded in
    // input order as u32, u32, a u16 taken from the low bits of the third, and u32.
    for (int32_t code : codexa::fuzz::kListedCodes) {
      // Decodes the 4 header bytes at `offset` with FuzzInput, the same reader the fuzz target
      // uses, so the value is read back in that reader's byte order.
      const auto read = [&](size_t offset) {
        codexa::fuzz::FuzzInput number(reinterpret_cast<const uint8_t*>(header.data() + offset), 4);
        return number.U32();
      };
      input.U32(read(FirstBlockEntryAt(code))).U32(read(LastPageEntryAt(code)));
      input.U16(static_cast<uint16_t>(read(SideFormatEntryAt(code))));
      input.U32(read(SideLocationEntryAt(code)));
    }
    // The variant file and the header after its fixed tables follow as chunks, and the postings
    // come last as the rest.
    input.Chunk(dir.Read(kVariantFileName)).Chunk(header.substr(kHeaderTablesSize)).Rest(dir.Read(IndexPostingName()));
    Seed("index", query.name, input);
  }
}

void VariantSeeds() {
  // The lookups are four little-endian u32 values, one of them zero, read by the variant target
  // four bytes at a time.
  const std::string lookups = FuzzInputBuilder().U32(0x4E00).U32(0x4E04).U32(0x20000).U32(0).bytes();
  // The table text mixes CRLF and LF line ends, a blank line, an empty ",," line, a lowercase 0x
  // prefix, and spaces with a plus sign before a code.
  Seed("variants", "crlf", FuzzInputBuilder().Chunk(Picks({0, 1, 10, 2, 3, 8, 9})).Chunk(lookups).Rest(
                               "4E00,4E01\r\n0x4e02,4E03\n\r\n,,\n20000,4E00,  +4E05\n"));
  // Two lines share 4E01, so one code point appears in two listed groups.
  Seed("variants", "many-forms", FuzzInputBuilder().Chunk(Picks({0, 0, 0, 0, 1, 1, 1, 1, 10, 0, 1})).Chunk(lookups).Rest(
                                     "4E00,4E01,4E02,4E03,4E04\n4E01,4E05,4E06\n"));
}

void CatalogueSeeds() {
  ScratchDir dir;
  std::string error;
  const std::vector<codexa::writer::CatalogueRecord> records = {
      {u"經部", 1, 1, 5, 1}, {u"論語", 2, 1, 4, 1}, {u"卷一", 3, 1, 2, 1}, {u"卷二", 3, 3, 2, 1},
      {u"孟子", 2, 5, 1, 1}, {u"卷一", 3, 5, 1, 1}, {u"集部", 1, 6, 2, 7}, {u"楚辭", 2, 6, 2, 7},
      {u"卷一", 3, 6, 2, 7}, {u"孤", 3, 9, 1, 1}};
  if (!codexa::writer::WriteCatalogue(dir.path(), records, error)) throw std::runtime_error(error);
  FuzzInputBuilder input;
  input.Chunk(dir.Read(kCatalogueFileName));
  // Each page is paired with the next one, in no sorted order, and 100 lies past every page the
  // records name.
  for (uint32_t page : {0u, 3u, 2u, 5u, 6u, 4u, 100u}) input.U32(page).U32(page + 1);
  Seed("catalogue", "two-categories", input);
}

void RenderSeeds() {
  const std::string page = PageHtml(u"一丁丂丁一丂", u"一七丁丂一", u"丁一丂") + "<TD>x</TD>";
  Seed("render", "plain", FuzzInputBuilder().Byte(0).Chunk("vol\\0002.htm").Chunk(Picks({0, 1, 10, 2})).Rest(page));
  Seed("render", "wildcards",
       FuzzInputBuilder().Byte(1).Chunk("vol\\0003.htm").Chunk(Picks({0, 8, 2, 10, 1, 9, 0, 11, 9, 8})).Rest(page));
  Seed("render", "notes", FuzzInputBuilder().Byte(2).Chunk("0004").Chunk(Picks({1, 10, 0, 10, 1})).Rest(page));
}

void RegexSeeds() {
  const std::pair<const char*, const char*> seeds[] = {
      {"(.)\\1", "青青河畔草<p>鬱鬱園中柳"},
      {"明月.{0,3}[光照]", "床前明月光<br>明月松間照"},
      {"(?:明|月)+\\Q*)\\E[^明-月]", "明月*)x"},
      {"(\\p{Han}|\\p{Han})*[a-z]", "明明明明明明明明明明明明明明明明明明明明"},
  };
  // Numbers the files regex0 to regex3 in array order.
  int n = 0;
  for (const auto& [pattern, run] : seeds) {
    Seed("regex", "regex" + std::to_string(n++), FuzzInputBuilder().Chunk(pattern).Rest(run));
  }
}

void QuerySeeds() {
  const std::u16string queries[] = {u"一丁 丂", u"一?丁 \U00020000", u"一*丁*丂", u"**一　丁?", u"丂\xD800丁 \xDC00",
                                    u"一\u3002丁 あ豈"};
  for (int i = 0; i < static_cast<int>(std::size(queries)); ++i) {
    // The leading byte alternates 0 and 1 across the queries, which include a supplementary
    // character, lone surrogate units and an ideographic space.
    Seed("query", "query" + std::to_string(i), FuzzInputBuilder().Byte(i % 2).Rest(Utf16Bytes(queries[i])));
  }
}

// Four queries (AND, OR with folding, a four-character run, OR of two
// keywords), then the edits of each seed (see ngramzones.h).
void NgramTableSeeds() {
  // The prefix is a count byte of 3 and then three queries, each a flags byte, a length byte and
  // that many picks; the fourth listed query sits past the count.
  FuzzInputBuilder queries;
  queries.Byte(3);
  const std::pair<uint8_t, std::string> picks[] = {
      {0, Picks({0, 1, 10, 2})}, {3, Picks({1, 2, 3})}, {2, Picks({4, 5, 6, 7})}, {1, Picks({0, 10, 7})}};
  for (const auto& [flags, units] : picks) queries.Byte(flags).Byte(static_cast<uint8_t>(units.size())).Rest(units);
  struct Edit {
    codexa::fuzz::NgramZone zone;
    uint16_t index;
    uint32_t value;
  };
  const std::pair<const char*, std::vector<Edit>> seeds[] = {
      {"intact", {}},
      {"header-magic", {{codexa::fuzz::kHeaderWord, 0, 0}}},
      {"single-bound", {{codexa::fuzz::kSingleEntry, 1, 0x00FFFFFF}}},
      {"group-bound", {{codexa::fuzz::kGroupWord, 1, 0x00FFFFFF}, {codexa::fuzz::kGroupStartEntry, 0, 0x7FFFFFFF}}},
      {"directory-entry", {{codexa::fuzz::kDirectoryByte, 3, 0xFF}, {codexa::fuzz::kDirectoryByte, 40, 0x02}}},
      {"list-head", {{codexa::fuzz::kListByte, 1, 0x21}, {codexa::fuzz::kListByte, 30, 0xC0}}},
      {"cut-padding", {{codexa::fuzz::kCut, 0, 3}}},
      {"cut-lists", {{codexa::fuzz::kCut, 0, 200}, {codexa::fuzz::kTableEntry, 0, kNgramFormat}}},
  };
  for (const auto& [name, edits] : seeds) {
    // Each seed copies the query prefix and appends its edits, seven bytes each: zone byte, u16
    // index and u32 value.
    FuzzInputBuilder input = queries;
    for (const Edit& edit : edits) input.Byte(edit.zone).U16(edit.index).U32(edit.value);
    Seed("ngramtable", name, input);
  }
}

// A file the reader writes, one of each kind with escapes, and one cut
// short in its last line.
void BookmarkSeeds() {
  CBookmarkList list;
  list.Add({BookmarkKind::kContentsPage, u"《詩經》卷一、第2頁、經部", u"經部\\詩經\\卷一", 2, {}});
  // The second path holds a tab, and its query is parsed from text with an ideographic space.
  list.Add({BookmarkKind::kHitPage, u"【明月　清風】100%", u"集部\\唐\t詩\\卷一", 107,
            ParseQuery(u"明月　清風", SearchMode::kOr, DisplayCode::kAnnotations, false)});
  const std::string text = list.Save();
  Seed("bookmarks", "two-kinds", FuzzInputBuilder().Rest(text));
  // Drops the last 7 bytes of the saved text, so the final line ends early.
  Seed("bookmarks", "cut-short", FuzzInputBuilder().Rest(text.substr(0, text.size() - 7)));
}

void PieceTableSeeds() {
  codexa::writer::PieceTableWriter writer;
  const uint32_t night = writer.AddPiece("靜夜思", "李白", "唐");
  const uint32_t dawn = writer.AddPiece("春曉", "孟浩然", "唐");
  // Part 0 spans both pieces, with a gap from 20 to 1020; part 1 reuses the second piece.
  writer.AddPart({0, 0, 20, night});
  writer.AddPart({0, 1020, 1040, dawn});
  writer.AddPart({1, 0, 10, dawn});
  FuzzInputBuilder positions;
  // The positions hit part edges at 0, 19, 20 and 1040, one inside the second range at 1030, and 5
  // out of order.
  for (uint32_t position : {0u, 19u, 20u, 1030u, 1040u, 5u}) positions.U32(position);
  Seed("piecetable", "two-pieces", FuzzInputBuilder().U32(3).Chunk(positions.bytes()).Rest(writer.Encode(3)));
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong argument count prints the usage line and exits with 2; a writer failure in any seed
  // function throws.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SEED-FOLDER\n", argv[0]);
    return 2;
  }
  g_seeds = argv[1];
  FileListSeeds();
  IndexSeeds();
  VariantSeeds();
  CatalogueSeeds();
  RenderSeeds();
  RegexSeeds();
  QuerySeeds();
  NgramTableSeeds();
  BookmarkSeeds();
  PieceTableSeeds();
  return 0;
}
