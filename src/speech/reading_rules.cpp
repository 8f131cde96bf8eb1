#include "speech/reading_rules.h"

#include <cstddef>

#include "speech/rule_text.h"

namespace chtets {
namespace {

using rules::Rewrite;
using rules::RuleText;

// Whether any rule may rewrite from token i on: most words of a page are
// none a rule begins with, and are passed over with one look at them.
bool MayApply(const RuleText& t, size_t i) {
  const uint8_t lead = t.At(i).lead;
  if ((lead & (rules::kLeadDigit | rules::kLeadNumeral | rules::kLeadAbbreviation)) != 0)
    return true;
  // The other abbreviations: a word before a dot of its own.
  return (lead & rules::kLeadCyrillic) != 0 && i + 1 < t.size() &&
         (t.At(i + 1).lead & rules::kLeadDot) != 0;
}

bool TryRules(const RuleText& t, size_t i, Rewrite& r) {
  const uint8_t lead = t.At(i).lead;
  if ((lead & rules::kLeadDigit) != 0) return rules::NumberRule(t, i, r);
  // A numeral, or one glued to the end of a word.
  if ((lead & rules::kLeadNumeral) != 0 && rules::RomanRule(t, i, r)) return true;
  return (lead & rules::kLeadCyrillic) != 0 && rules::AbbreviationRule(t, i, r);
}

}  // namespace

void ApplyReadingRules(std::string_view page, std::string& speech, std::vector<int32_t>& origins) {
  if (speech.empty() || origins.size() != speech.size()) return;
  const RuleText t(page, speech, origins);
  std::string out;
  std::vector<int32_t> from;
  Rewrite r(t, out, from);
  uint32_t copied = 0;  // speech before this is in out
  bool rewritten = false;
  for (size_t i = 0; i < t.size(); ++i) {
    if (!MayApply(t, i)) continue;
    r.Try(copied, t.At(i).begin);
    if (!TryRules(t, i, r) || r.end <= i) {
      r.Undo();
      continue;
    }
    r.Done();
    if (!rewritten) {
      rewritten = true;
      // Written out, numbers and abbreviations take twice their room or so.
      out.reserve(2 * speech.size() + 64);
    }
    copied = t.At(r.end - 1).end;
    i = r.end - 1;
  }
  if (!rewritten) return;
  out.append(speech, copied);
  from.resize(r.Written());
  from.insert(from.end(), origins.begin() + static_cast<std::ptrdiff_t>(copied), origins.end());
  speech = std::move(out);
  origins = std::move(from);
}

}  // namespace chtets
