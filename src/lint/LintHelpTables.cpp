#include "lint/Lint.h"

#include <set>

#include "text/HelpFile.h"

namespace twk {
namespace {

void CheckTable(const OvlFile& f, const std::string& key, bool numbered, LintReport& report) {
  const OvlSection* s = f.Find(key);
  if (!s) return;  // reported by LintRequiredKeys
  std::size_t end = f.EndOf(*s);
  for (std::size_t i = s->header + 1; i < end; ++i) {
    const OvlLine& l = f.lines[i];
    auto tab = l.text.find('\t');
    std::string where = "line of '" + key + "' ";
    if (tab == std::string::npos) {
      report.Add(f.path, l.number, where + "needs two fields separated by a TAB");
      continue;
    }
    std::string first = l.text.substr(0, tab), second = l.text.substr(tab + 1);
    if (second.find('\t') != std::string::npos) {
      report.Add(f.path, l.number, where + "has more than two fields");
      continue;
    }
    if (first.empty() || second.empty()) {
      report.Add(f.path, l.number, where + "has an empty field");
      continue;
    }
    if (numbered && !IsContextNumber(second)) {
      report.Add(f.path, l.number,
                 where + "has context number '" + second + "', which is not a decimal number");
    }
  }
  // The help readers stop only at a line holding "#" alone.
  if (end < f.lines.size() && f.lines[end].text != "#") {
    report.Add(f.path, f.lines[end].number,
               "table '" + key + "' must be ended by a line holding \"#\" alone");
  }
}

// Every topic the topic table names has a context number: without one the
// help shows the contents instead of the topic.
void CheckTopicsNumbered(const OvlFile& f, LintReport& report) {
  const OvlSection* topics = f.Find(kHelpTopicTable);
  const OvlSection* contexts = f.Find(kHelpContextTable);
  if (!topics || !contexts) return;
  std::set<std::string> numbered;
  for (std::size_t i = contexts->header + 1; i < f.EndOf(*contexts); ++i)
    if (!HelpField(f.lines[i].text, 1).empty()) numbered.insert(HelpField(f.lines[i].text, 0));
  std::set<std::string> reported;
  for (std::size_t i = topics->header + 1; i < f.EndOf(*topics); ++i) {
    const std::string topic = HelpField(f.lines[i].text, 1);
    if (topic.empty() || numbered.count(topic) || !reported.insert(topic).second) continue;
    report.Add(f.path, f.lines[i].number,
               "topic '" + topic + "' has no context number in '" + kHelpContextTable + "'");
  }
}

}  // namespace

// Topic table: cell label name, TAB, topic name. Context table: topic name,
// TAB, context number in decimal. Both ended by a "#" line.
void LintHelpTables(const LintInput& in, LintReport& report) {
  if (!in.help.present) return;
  CheckTable(in.help, kHelpTopicTable, false, report);
  CheckTable(in.help, kHelpContextTable, true, report);
  CheckTopicsNumbered(in.help, report);
}

}  // namespace twk
