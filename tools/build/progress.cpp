/*
 * Draws a one-line progress bar on standard error and formats the figures shown beside it.
 * Progress turns itself on only when standard error is a terminal. Start closes any earlier line
 * and draws the new phase at zero, Update redraws at most once per kRedrawInterval, and Finish
 * draws the full bar and ends the line. The destructor calls Finish, so an open bar still gets its
 * newline.
 */
#include "tools/build/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace codexa::build {

namespace {
constexpr int kBarWidth = 40;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
}  // namespace

std::string Grouped(uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it: for 1234567
    // that is before i = 1 and i = 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string TimeLeft(double elapsedSeconds, uint64_t done, uint64_t total) {
  // Written as !(x >= 1) so a NaN elapsed time also returns empty.
  if (!(elapsedSeconds >= 1) || done == 0 || done >= total) return {};
  // The remaining units at the pace so far: 10 s for 1 of 4 units gives 10 × 3 / 1 = 30 s, printed
  // "0:30 left".
  const double left = elapsedSeconds * static_cast<double>(total - done) / static_cast<double>(done);
  // This also rejects infinity and NaN, and keeps the value small enough for the cast to uint64_t
  // below.
  if (!(left < 1e8)) return {};
  const auto seconds = static_cast<uint64_t>(left + 0.5);
  char text[48];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu left", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu left", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  }
  return text;
}

Progress::Progress() : m_bEnabled(::isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() { Finish(); }

void Progress::Start(std::string label, uint64_t total) {
  Finish();
  m_strLabel = std::move(label);
  m_nTotal = total;
  m_lastDraw = {};
  m_started = std::chrono::steady_clock::now();
  Update(0);
}

void Progress::Update(uint64_t done) {
  if (!m_bEnabled) return;
  const auto now = std::chrono::steady_clock::now();
  // The first draw of a phase and any update that reaches the total always draw; other updates
  // within kRedrawInterval of the last draw are dropped.
  if (m_bDrawn && done < m_nTotal && now - m_lastDraw < kRedrawInterval) return;
  m_lastDraw = now;
  Draw(done);
}

void Progress::Draw(uint64_t done) {
  // A zero total shows a full bar, and overshoot is clamped; at half done, 20 of the 40 cells are
  // '#'.
  const double fraction = m_nTotal == 0 ? 1.0 : std::min(1.0, static_cast<double>(done) / static_cast<double>(m_nTotal));
  const int filled = static_cast<int>(fraction * kBarWidth);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kBarWidth - filled), '.');
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
  // Spaces after the estimate cover a longer one drawn before.
  std::fprintf(stderr, "\r%-10s [%s] %3d%%  %-16s", m_strLabel.c_str(), bar.c_str(), static_cast<int>(fraction * 100),
               TimeLeft(elapsed, done, m_nTotal).c_str());
  std::fflush(stderr);
  m_bDrawn = true;
}

void Progress::Finish() {
  if (!m_bDrawn) return;
  Draw(m_nTotal);
  std::fputc('\n', stderr);
  // Cleared so that a second Finish, such as the destructor's after an explicit one, prints
  // nothing.
  m_bDrawn = false;
}

}  // namespace codexa::build
