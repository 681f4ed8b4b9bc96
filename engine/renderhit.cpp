#include <string>

#include "corpus/kwic.h"
#include "corpus/render.h"
#include "engine/codeconverter.h"
#include "engine/index.h"
#include "engine/indexstate.h"
#include "engine/passagesearch.h"
#include "engine/variantexpand.h"

namespace {

// Up to this many keyword forms, every form gets a pass of its own, as
// the joined variant text would give them. Beyond it, each keyword gets
// one pass that accepts every form of its characters at once, so that a
// long keyword or a pasted sentence renders in one pass per keyword.
constexpr size_t kMaxSeparateForms = 128;

// The patterns a hit page is marked with: the keywords as typed, or with
// their variant forms.
std::vector<Pattern> HitPatterns(const CVariantTable& variantGroups, const SearchQuery& query) {
  if (!query.variants) return KeywordPatterns(query.keywords);
  VariantExpansion expansion = ExpandVariants(variantGroups, query.keywords, kMaxSeparateForms);
  if (expansion.complete) return KeywordPatterns(expansion.keywords);
  std::vector<Pattern> patterns;
  for (const std::vector<KeywordAtom>& atoms : FoldedKeywords(variantGroups, query.keywords)) {
    patterns.push_back(CompileAtoms(atoms));
  }
  return patterns;
}

// The keywords as proximity matches them in a page's text, read as the
// engine reads them (BuildPattern): a full-width "？" is a "?", and a
// character without an index code is left out before positions are
// counted; with folding each character accepts every form of its variant
// group.
std::vector<NearKeyword> NearKeywords(const CVariantTable& variantGroups, const SearchQuery& query) {
  std::vector<QueryKeyword> indexed = query.keywords;
  for (QueryKeyword& keyword : indexed) {
    std::erase_if(keyword.atoms, [](const QueryAtom& atom) {
      return atom.kind == AtomKind::kCharacter && atom.character != kFullWidthAnyOne && CharToIndexCode(atom.character) < 0;
    });
    for (QueryAtom& atom : keyword.atoms) {
      if (atom.kind == AtomKind::kCharacter && atom.character == kFullWidthAnyOne) atom.kind = AtomKind::kAnyOne;
    }
  }
  std::vector<NearKeyword> keywords;
  if (query.variants) {
    for (const std::vector<KeywordAtom>& atoms : FoldedKeywords(variantGroups, indexed)) {
      keywords.push_back(MakeNearKeyword(atoms));
    }
  } else {
    for (const QueryKeyword& keyword : indexed) keywords.push_back(MakeNearKeyword(KeywordAtoms(keyword)));
  }
  return keywords;
}

// The keywords a hit page is marked with when punctuation is ignored: those
// the search counted, so that its anchors are its count.
std::vector<PassageKeyword> PassageKeywordsOf(const CVariantTable& variantGroups, const SearchQuery& query) {
  return MatcherKeywords(PassageSearchKeywords(variantGroups, query.keywords, query.variants));
}

}  // namespace

int CIndex::RenderHit(uint32_t page, std::string& output, const SearchQuery& query) {
  std::string pageText;
  std::string storedName;
  // An unreadable page (closed, beyond the entries, outside the text file)
  // renders nothing rather than a frame around garbage.
  if (!m_pState->m_fileList.ReadPageAndName(page, pageText, storedName)) return 0;
  if (query.regex) {
    // A pattern that does not compile marks nothing (the search told why).
    std::vector<CRegex> regexes;
    std::string error;
    if (!CompileRegexes(query, regexes, error)) return 0;
    return RenderRegexes(pageText, storedName, regexes, query.target, output);
  }
  if (query.ignorePunctuation) {
    return RenderPassages(pageText, storedName, PassageKeywordsOf(m_pState->m_variantGroups, query), query.target,
                          output);
  }
  if (const uint32_t width = query.NearWidth()) {
    return RenderNear(pageText, storedName, NearKeywords(m_pState->m_variantGroups, query), width, query.target,
                      output);
  }
  return RenderPatterns(pageText, storedName, HitPatterns(m_pState->m_variantGroups, query), query.target, output);
}

int CIndex::RenderHit(uint32_t page, std::string& output, std::u16string_view keywords, DisplayCode displayCode,
                      bool variants) {
  return RenderHit(page, output, ParseQuery(keywords, SearchMode::kAnd, displayCode, variants));
}

bool CIndex::FindOccurrences(uint32_t page, const SearchQuery& query, std::size_t context, std::vector<KwicLine>& lines) {
  lines.clear();
  std::string pageText;
  std::string storedName;
  if (!m_pState->m_fileList.ReadPageAndName(page, pageText, storedName)) return false;
  if (query.regex) {
    std::vector<CRegex> regexes;
    std::string error;
    if (CompileRegexes(query, regexes, error)) {
      lines = PageOccurrences(pageText, storedName, regexes, query.target, context);
    }
    return true;
  }
  if (query.ignorePunctuation) {
    lines = PassageOccurrences(pageText, storedName, PassageKeywordsOf(m_pState->m_variantGroups, query), query.target,
                               context);
    return true;
  }
  if (const uint32_t width = query.NearWidth()) {
    lines = PageWindows(pageText, storedName, NearKeywords(m_pState->m_variantGroups, query), width, query.target,
                        context);
    return true;
  }
  lines = PageOccurrences(pageText, storedName, HitPatterns(m_pState->m_variantGroups, query), query.target, context);
  return true;
}
