#include <string>

#include "corpus/kwic.h"
#include "corpus/render.h"
#include "engine/index.h"
#include "engine/indexstate.h"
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
  lines = PageOccurrences(pageText, storedName, HitPatterns(m_pState->m_variantGroups, query), query.target, context);
  return true;
}
