/*
 * Builds the keywords of the punctuation-ignoring search and runs that search on CIndex. Each
 * typed keyword becomes a matcher keyword plus the distinct index codes of its characters.
 * PagesHoldingAll turns those codes into candidate pages, and MatchOnPages reads each candidate
 * page's text and matches it with FindPassages. AND narrows once by the codes of all keywords and
 * needs every keyword on a page; OR runs each keyword alone through m_keywordHits and unites the
 * pages into the result. Excluded keywords are then matched on the result's pages, and their pages
 * are dropped.
 */
#include "engine/passagesearch.h"

#include <algorithm>
#include <string>

#include "engine/codeconverter.h"
#include "engine/hitcombine.h"
#include "engine/index.h"
#include "engine/indexstate.h"
#include "engine/variantexpand.h"

namespace {

PassageSearchKeyword SearchKeywordOf(const CVariantTable& variantGroups, const QueryKeyword& typed, bool variants) {
  std::vector<PassageAtom> atoms;
  for (const QueryAtom& atom : typed.atoms) {
    // "?" and the gap carry no forms, so they neither narrow pages nor give codes.
    if (atom.kind == AtomKind::kAnyOne) {
      atoms.push_back({PassageAtomKind::kAnyOne, {}});
    } else if (atom.kind == AtomKind::kGap) {
      atoms.push_back({PassageAtomKind::kGap, {}});
    } else {
      // The character typed stands first: it is the one whose index code
      // narrows the pages, as in the plain search.
      std::vector<char32_t> forms{atom.character};
      if (variants) {
        // With folding, the other forms of the character's group follow it; the typed form is
        // skipped so that no form appears twice.
        for (const uint32_t form : FormsOf(variantGroups, atom)) {
          if (form != atom.character) forms.push_back(form);
        }
      }
      atoms.push_back({PassageAtomKind::kCharacter, std::move(forms)});
    }
  }
  // Codes are read from the atoms MakePassageKeyword kept, not from the typed ones.
  PassageSearchKeyword keyword{MakePassageKeyword(atoms), {}};
  for (const PassageAtom& atom : keyword.keyword.atoms) {
    if (atom.kind != PassageAtomKind::kCharacter) continue;
    // Only the first form, the typed character, gives the code; a negative code leaves the atom
    // matched but narrowing nothing.
    int32_t code = CharToIndexCode(atom.forms.front());
    if (code < 0) continue;
    // With folding, the code goes through FindVariantGroup for the character's group, as
    // BuildPattern does in the plain search.
    if (variants) variantGroups.FindVariantGroup(atom.forms.front(), code);
    // Codes stay distinct: 學學 gives one code.
    if (std::find(keyword.codes.begin(), keyword.codes.end(), code) == keyword.codes.end()) {
      keyword.codes.push_back(code);
    }
  }
  return keyword;
}

// Keeps the pages of `pages` where `keywords` match as `mode` asks (every
// one of them, or any), each with its number of matches, in `hits`.
void MatchOnPages(CFileList& fileList, const std::vector<uint32_t>& pages, const std::vector<PassageKeyword>& keywords,
                  SearchMode mode, DisplayCode target, HitArrays& hits) {
  std::string pageText, storedName;
  std::vector<PassageMatch> matches;
  // One flag per keyword, indexed by PassageMatch::keyword and reset on every page.
  std::vector<bool> matched(keywords.size());
  // Pages only ascend: one that does not (from a damaged list) is passed
  // over, so that no page is counted twice.
  uint64_t next = 0;
  for (const uint32_t page : pages) {
    if (page < next) continue;
    // 64 bits, so that the page after UINT32_MAX does not wrap back to page 0.
    next = uint64_t{page} + 1;
    // A page that cannot be read is passed over.
    if (!fileList.ReadPageAndName(page, pageText, storedName)) continue;
    FindPassages(PassageText(pageText, storedName), keywords, target, matches);
    if (matches.empty()) continue;
    if (mode == SearchMode::kAnd) {
      std::fill(matched.begin(), matched.end(), false);
      for (const PassageMatch& match : matches) matched[match.keyword] = true;
      // Under AND, a page where some keyword found no match is left out.
      if (std::find(matched.begin(), matched.end(), false) != matched.end()) continue;
    }
    // The count is held to 32 bits.
    hits.Add(page, static_cast<uint32_t>(std::min<size_t>(matches.size(), UINT32_MAX)));
  }
}

// Every code of the keywords, once.
std::vector<int32_t> AllCodes(const std::vector<PassageSearchKeyword>& keywords) {
  std::vector<int32_t> codes;
  for (const PassageSearchKeyword& keyword : keywords) codes.insert(codes.end(), keyword.codes.begin(), keyword.codes.end());
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

}  // namespace

std::vector<PassageSearchKeyword> PassageSearchKeywords(const CVariantTable& variantGroups,
                                                        const std::vector<QueryKeyword>& keywords, bool variants,
                                                        bool* someMatchNothing) {
  std::vector<PassageSearchKeyword> found;
  // The flag starts false and turns true only for a keyword without codes.
  if (someMatchNothing != nullptr) *someMatchNothing = false;
  for (const QueryKeyword& typed : keywords) {
    PassageSearchKeyword keyword = SearchKeywordOf(variantGroups, typed, variants);
    // A keyword with no indexed character narrows nothing and matches nothing, so it is left out.
    if (keyword.codes.empty()) {
      if (someMatchNothing != nullptr) *someMatchNothing = true;
      continue;
    }
    // Duplicates are compared by the built keyword, not by the typed text, so 學 and 學、 read the
    // same and count once.
    const bool seen = std::any_of(found.begin(), found.end(),
                                  [&](const PassageSearchKeyword& other) { return other.keyword == keyword.keyword; });
    if (!seen) found.push_back(std::move(keyword));
  }
  return found;
}

std::vector<PassageKeyword> MatcherKeywords(const std::vector<PassageSearchKeyword>& keywords) {
  std::vector<PassageKeyword> matchers;
  matchers.reserve(keywords.size());
  for (const PassageSearchKeyword& keyword : keywords) matchers.push_back(keyword.keyword);
  return matchers;
}

void CIndex::SearchPassages(const SearchQuery& query) {
  State& state = *m_pState;
  HitArrays& result = state.m_result;
  // The result is cleared first, so a closed index or a query without usable keywords leaves it
  // empty.
  ClearResult();
  bool someMatchNothing = false;
  const std::vector<PassageSearchKeyword> keywords =
      PassageSearchKeywords(state.m_variantGroups, query.keywords, query.variants, &someMatchNothing);
  if (!state.IsOpen() || keywords.empty()) return;
  std::vector<uint32_t> pages;
  if (query.mode == SearchMode::kAnd) {
    // A keyword that matches nothing leaves no page holding every one.
    if (someMatchNothing) return;
    // AND narrows once by every keyword's codes, then keeps a page only where each keyword
    // matches.
    PagesHoldingAll(AllCodes(keywords), nullptr, pages);
    MatchOnPages(state.m_fileList, pages, MatcherKeywords(keywords), SearchMode::kAnd, query.target, result);
  } else {
    for (const PassageSearchKeyword& keyword : keywords) {
      // OR takes each keyword alone: its own codes narrow its pages, its own matches give the
      // counts, and UniteResult adds them to the result and its runs.
      PagesHoldingAll(keyword.codes, nullptr, pages);
      state.m_keywordHits.Clear();
      MatchOnPages(state.m_fileList, pages, {keyword.keyword}, SearchMode::kAnd, query.target, state.m_keywordHits);
      UniteResult(state.m_keywordHits, result, state.m_resultRuns);
    }
  }
  // The excluded keywords, looked for on the result's pages.
  std::vector<uint32_t> sorted;
  // An OR result need not ascend, so the excluded keywords are looked for within an ascending view
  // of its pages.
  const std::vector<uint32_t>& within = AscendingPages(result.pages, sorted);
  std::vector<uint32_t> dropped;
  for (const PassageSearchKeyword& keyword :
       PassageSearchKeywords(state.m_variantGroups, query.excluded, query.variants, nullptr)) {
    // An empty result has nothing to drop.
    if (result.size() == 0) break;
    PagesHoldingAll(keyword.codes, &within, pages);
    state.m_keywordHits.Clear();
    MatchOnPages(state.m_fileList, pages, {keyword.keyword}, SearchMode::kAnd, query.target, state.m_keywordHits);
    // Pages to drop are gathered from every excluded keyword and removed together after the loop.
    MergePages(state.m_keywordHits.pages, dropped);
  }
  DropPages(dropped, result);
  m_nResultCount = static_cast<uint32_t>(result.size());
}
