// The search run of the form: the keyword box and the options in, the
// tally and list page 1 out. The run itself (session/searchrun.h) is the
// one codexa-search makes.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "panel/keywordbox.h"
#include "panel/leftform.h"
#include "panel/messagebox.h"
#include "panel/searchprogress.h"
#include "panel/sortlistctrl.h"

void CLeftForm::OnSearch() {
  m_reading.RestartHits();
  emit ReadingChanged();
  // Every early end leaves the keyword, the options and the listed result
  // as they were, so the rows listed are still opened with the keyword that
  // found them.
  SearchQuery query = ParseQuery(m_pKeywordBox->ReadKeyword(),
                                 modeButton(SearchMode::kOr)->isChecked() ? SearchMode::kOr : SearchMode::kAnd,
                                 m_nDisplayCode, m_pVariantBox->isChecked());
  query.nearWindow = ChosenNearWindow();
  query.ignorePunctuation = m_pPunctuationBox->isEnabled() && m_pPunctuationBox->isChecked();
  const bool regex = m_pRegexBox->isChecked();
  query.regex = regex;
  CSearchRun run(std::move(query.Exclude(m_pExcludeBox->ReadKeyword())));
  // A regular expression reads pages, all of them when it has no literal:
  // the window keeps answering, and キャンセル ends the run like any early
  // end, with nothing said.
  CSearchProgressDialog progress(this);
  const SearchStatus status = run.Run(m_index, ScopeNode(), regex ? &progress : nullptr);
  if (status != SearchStatus::kDone) {
    if (!run.Message().empty()) ShowWarning(run.Message());
    return;
  }
  m_query = run.GetQuery();
  m_pResultList->clear();
  m_pTallyLabel->setText(QString::fromStdString(run.Tally()));
  ShowCorpusTally(run);
  m_hitEntries = std::move(run.Entries());
  ShowHitCounts();
  RecordSearch();
  m_nResultPages = static_cast<int>((m_hitEntries.size() + kRowsPerListPage - 1) / kRowsPerListPage);
  if (m_nResultPages == 0) {
    m_nResultPage = 0;
    ShowPager(false);
  } else {
    m_nResultPage = 1;
    FillResultPage();
  }
  LayoutControls();
}

void CLeftForm::ShowCorpusTally(const CSearchRun& run) {
  // A scope may miss every hit, as the start's first category does for
  // most words of the poems: the line says how many the whole corpus holds
  // and searches it at a click.
  const QString text = run.ScopeMissesHits()
                           ? QStringLiteral("<a href=\"#corpus\">%1</a>").arg(QString::fromStdString(run.CorpusTally()))
                           : QString();
  // Shown or hidden as the controls are laid out, at the run's end.
  m_pCorpusTallyLabel->setText(text);
}
