// Searching with punctuation ignored (句読点を無視, SearchQuery::
// ignorePunctuation): the index narrows the pages, the matcher of
// corpus/passage.h decides on each.
//
// A keyword's candidate pages are those whose target index holds every one
// of its characters (with folding, every character's variant group): the
// page-count table's lists of single characters, the rarest decoded and
// the others read only in their blocks that can hold a page left, or,
// without a usable table, the position lists' page records. AND narrows by
// the characters of all its keywords at once and keeps a page where every
// keyword matches; OR takes each keyword's pages in turn and keeps the
// union in the order the plain search keeps it (engine/hitcombine.h). Each
// candidate page is read and matched; its count is the number of matches
// FindPassages finds there, the number of anchors RenderPassages writes.
// Excluded keywords are matched the same way on the result's pages.
//
// A keyword's characters that punctuation.h passes over are dropped. A
// character without an index code does not narrow the pages, but is
// matched; a keyword with no character that has an index code (only "?",
// or characters the index does not hold) matches nothing, as a keyword
// without a term matches nothing in the plain search. The full-width "？",
// which the plain search reads as "?", is punctuation here and dropped.
#ifndef CODEXA_ENGINE_PASSAGESEARCH_H_
#define CODEXA_ENGINE_PASSAGESEARCH_H_

#include <cstdint>
#include <vector>

#include "corpus/passage.h"
#include "corpus/query.h"
#include "engine/variants.h"

// A keyword under the option, with the index codes that narrow its pages.
struct PassageSearchKeyword {
  PassageKeyword keyword;
  std::vector<int32_t> codes;  // distinct
};

// The keywords of `keywords` as the option reads them, with folding when
// `variants`; those that match nothing are left out (`someMatchNothing`,
// when given, says whether there were any), and a keyword the same as an
// earlier one is given once.
std::vector<PassageSearchKeyword> PassageSearchKeywords(const CVariantTable& variantGroups,
                                                        const std::vector<QueryKeyword>& keywords, bool variants,
                                                        bool* someMatchNothing = nullptr);
// The matcher's part of each: what the renderer and keyword in context take.
std::vector<PassageKeyword> MatcherKeywords(const std::vector<PassageSearchKeyword>& keywords);

#endif  // CODEXA_ENGINE_PASSAGESEARCH_H_
