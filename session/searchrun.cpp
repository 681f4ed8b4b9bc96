#include "session/searchrun.h"

#include <utility>

const char* const kNoScopeMessage = "検索範囲をまた指定していません。";
const char* const kBlankKeywordMessage = "何かキーワードを入力して検索をして下さい。";
const char* const kRefusedKeywordMessage = "キーワードに使えない文字が含まれています。";

const char* MessageOf(SearchStatus status) {
  switch (status) {
    case SearchStatus::kDone:
      return nullptr;
    case SearchStatus::kNoScope:
      return kNoScopeMessage;
    case SearchStatus::kBlankKeyword:
      return kBlankKeywordMessage;
    case SearchStatus::kRefusedKeyword:
      return kRefusedKeywordMessage;
  }
  return nullptr;
}

std::string TallyText(std::size_t pages, uint64_t hits) {
  return "全部で " + std::to_string(pages) + " 頁で、" + std::to_string(hits) + " 箇所でした。";
}

SearchStatus CheckKeyword(const SearchQuery& query) {
  if (query.keywords.empty()) return SearchStatus::kBlankKeyword;
  if (!CIndex::Accepts(query.keywords) || !CIndex::Accepts(query.excluded)) return SearchStatus::kRefusedKeyword;
  return SearchStatus::kDone;
}

SearchStatus CSearchRun::Run(CIndex& index, const ContentsNodeTag* scope) {
  m_entries = CHitList();
  if (scope == nullptr) return SearchStatus::kNoScope;
  if (const SearchStatus status = Check(); status != SearchStatus::kDone) return status;
  Evaluate(index);
  CutToScope(index, *scope);
  return SearchStatus::kDone;
}

void CSearchRun::CutToScope(const CIndex& index, const ContentsNodeTag& scope) {
  m_entries = CHitList(scope, index.GetPageArray(), index.GetCountArray());
}
