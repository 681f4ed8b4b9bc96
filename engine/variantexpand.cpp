#include "engine/variantexpand.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "base/unicode.h"

namespace {

bool IsSeparator(uint32_t c) { return c == 0x20 || c == 0x3000; }
bool IsWildcard(uint32_t c) { return c == '*' || c == '?'; }
bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Whether a group member may stand in the text for another character: it
// must be a character (not 0 nor a surrogate nor beyond Unicode), and one
// that neither splits keywords nor acts as a wildcard.
bool CanStandFor(uint32_t member) {
  return member != 0 && member <= 0x10FFFF && !IsSurrogate(member) && !IsSeparator(member) && !IsWildcard(member);
}

using KeywordForms = std::vector<CharacterForms>;

}  // namespace

CharacterForms FormsOf(const CVariantTable& table, const QueryAtom& atom) {
  if (atom.kind != AtomKind::kCharacter) return {atom.character};
  CharacterForms forms;
  for (uint32_t member : table.VariantSet(atom.character)) {
    bool usable = member == atom.character || CanStandFor(member);
    if (usable && std::find(forms.begin(), forms.end(), member) == forms.end()) forms.push_back(member);
  }
  return forms;
}

namespace {

// The keywords, each character with its forms. A keyword of no atoms (a
// high surrogate alone, dropped) has no form and is left out, as the forms
// of the whole text, joined and cut again, never hold it.
std::vector<KeywordForms> FormsOfKeywords(const CVariantTable& table, const std::vector<QueryKeyword>& keywords) {
  std::vector<KeywordForms> forms;
  forms.reserve(keywords.size());
  for (const QueryKeyword& keyword : keywords) {
    if (keyword.atoms.empty()) continue;
    KeywordForms& keywordForms = forms.emplace_back();
    for (const QueryAtom& atom : keyword.atoms) keywordForms.push_back(FormsOf(table, atom));
  }
  return forms;
}

// The number of forms of all keywords, or limit + 1 when more.
size_t CountForms(const std::vector<KeywordForms>& keywords, size_t limit) {
  size_t total = 0;
  for (const KeywordForms& keyword : keywords) {
    size_t product = 1;
    for (const CharacterForms& forms : keyword) {
      if (product > (limit + 1) / forms.size()) return limit + 1;
      product *= forms.size();
    }
    total += product;
    if (total > limit) return limit + 1;
  }
  return total;
}

QueryKeyword FormOf(const KeywordForms& keyword, const std::vector<size_t>& choice) {
  std::u16string text;
  for (size_t i = 0; i < keyword.size(); ++i) {
    const uint32_t c = keyword[i][choice[i]];
    if (c < 0x10000) {
      text.push_back(static_cast<char16_t>(c));
    } else {
      text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  // A form holds no separator, and no surrogate that the pairing could
  // join with a neighbour other than its own: it reads back as its atoms,
  // but for a lone high surrogate at its end, which reading drops.
  return ParseKeyword(text);
}

// Steps `choice` to the next combination, the last character fastest.
// False after the last one.
bool NextChoice(const KeywordForms& keyword, std::vector<size_t>& choice) {
  for (size_t i = keyword.size(); i-- > 0;) {
    if (++choice[i] < keyword[i].size()) return true;
    choice[i] = 0;
  }
  return false;
}

}  // namespace

VariantExpansion ExpandVariants(const CVariantTable& table, std::u16string_view text, size_t limit) {
  return ExpandVariants(table, ParseKeywords(text), limit);
}

VariantExpansion ExpandVariants(const CVariantTable& table, const std::vector<QueryKeyword>& queryKeywords,
                                size_t limit) {
  const std::vector<KeywordForms> keywords = FormsOfKeywords(table, queryKeywords);
  VariantExpansion expansion;
  if (CountForms(keywords, limit) > limit) {
    expansion.complete = false;
    return expansion;
  }
  std::unordered_set<std::u16string> seen;
  // A form that reads back as no atom (a lone high surrogate chosen as the
  // last character, which the keyword's conversion drops) is left out, as
  // the forms of the whole text, joined and cut again, never held it.
  auto add = [&](QueryKeyword form) {
    if (!form.atoms.empty() && seen.insert(form.text).second) expansion.keywords.push_back(std::move(form));
  };
  // The first combination holds every keyword's first form. After it, the
  // last keyword's forms come first, as the last characters vary fastest;
  // every other form of a keyword first appears while all other keywords
  // stand at their first form.
  for (const KeywordForms& keyword : keywords) add(FormOf(keyword, std::vector<size_t>(keyword.size())));
  for (auto keyword = keywords.rbegin(); keyword != keywords.rend(); ++keyword) {
    std::vector<size_t> choice(keyword->size());
    while (NextChoice(*keyword, choice)) add(FormOf(*keyword, choice));
  }
  return expansion;
}

std::vector<std::vector<KeywordAtom>> FoldedKeywords(const CVariantTable& table, std::u16string_view text) {
  return FoldedKeywords(table, ParseKeywords(text));
}

std::vector<std::vector<KeywordAtom>> FoldedKeywords(const CVariantTable& table,
                                                     const std::vector<QueryKeyword>& keywords) {
  std::vector<std::vector<KeywordAtom>> folded;
  std::set<std::vector<KeywordAtom>> seen;
  for (const KeywordForms& keyword : FormsOfKeywords(table, keywords)) {
    std::vector<KeywordAtom> atoms;
    for (const CharacterForms& forms : keyword) {
      KeywordAtom& atom = atoms.emplace_back();
      if (forms.size() == 1 && IsWildcard(forms.front())) {
        atom.wildcard = static_cast<char>(forms.front());
        continue;
      }
      // A lone surrogate is spelt as the three bytes of its value, as the
      // conversion of a whole keyword writes it.
      for (uint32_t form : forms) AppendUtf8(form, atom.spellings.emplace_back());
    }
    if (seen.insert(atoms).second) folded.push_back(std::move(atoms));
  }
  return folded;
}
