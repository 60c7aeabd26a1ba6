#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "lint/Lint.h"
#include "text/HelpFile.h"

namespace twk {

namespace {

// A link the help window hands to the desktop (a web page, a mail address).
bool ExternalLink(const std::string& target) {
  for (const char* scheme : {"http:", "https:", "mailto:"})
    if (target.rfind(scheme, 0) == 0) return true;
  return false;
}

}  // namespace

// The help file named by "GI_Sys_MyHelpFile" lies beside the resources; every
// context number of the help tables has its anchor "ctx" + number there,
// every "ctx" anchor its context number, no anchor is given twice, and every
// link inside the file leads somewhere.
void LintHelpFile(const LintInput& in, LintReport& report) {
  if (!in.main.present) return;
  const OvlSection* key = in.main.Find(kHelpFileKey);
  if (!key || key->header + 1 >= in.main.EndOf(*key)) return;  // reported by LintRequiredKeys
  const std::string name = in.main.lines[key->header + 1].text;
  const std::string path = in.folder + name;
  std::ifstream file(path, std::ios::binary);
  if (name.empty() || !file) {
    report.Add(in.main.path, in.main.lines[key->header + 1].number,
               "help file '" + name + "' is missing or cannot be read");
    return;
  }
  const std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const HtmlScan scan = ScanHtml(html);

  std::map<std::string, int> anchors;  // name -> first line
  for (const HtmlAnchor& a : scan.anchors) {
    if (!anchors.emplace(a.name, a.line).second)
      report.Add(
          path, a.line,
          "anchor '" + a.name + "' is given twice (first on line " + std::to_string(anchors[a.name]) + ")");
  }

  // Context numbers and their anchors, both ways.
  std::map<std::string, int> numbered;  // anchor of a context line -> its line
  if (in.help.present) {
    if (const OvlSection* table = in.help.Find(kHelpContextTable)) {
      for (std::size_t i = table->header + 1; i < in.help.EndOf(*table); ++i) {
        const OvlLine& l = in.help.lines[i];
        const std::string number = HelpField(l.text, 1);
        if (!IsContextNumber(number)) continue;  // reported by LintHelpTables
        const std::string anchor = HelpAnchor(std::stoi(number.substr(0, 9)));
        numbered.emplace(anchor, l.number);
        if (!anchors.count(anchor))
          report.Add(in.help.path, l.number,
                     "topic '" + HelpField(l.text, 0) + "': context number " + number + " has no anchor '" +
                         anchor + "' in " + name);
      }
    }
    for (const auto& [anchor, line] : anchors) {
      if (anchor.size() > 3 && anchor.compare(0, 3, "ctx") == 0 && IsContextNumber(anchor.substr(3)) &&
          !numbered.count(anchor))
        report.Add(
            path, line,
            "anchor '" + anchor + "' has no topic in '" + kHelpContextTable + "' of the help resource");
    }
  }

  // Links.
  for (const HtmlLink& link : scan.links) {
    const std::string& t = link.target;
    if (ExternalLink(t)) continue;
    const std::size_t hash = t.find('#');
    const std::string target = t.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? std::string() : t.substr(hash + 1);
    if (t.empty() || (hash != std::string::npos && fragment.empty())) {
      report.Add(path, link.line, "link '" + t + "' leads nowhere");
    } else if (target.empty() || target == name) {
      if (!fragment.empty() && !anchors.count(fragment))
        report.Add(path, link.line, "link '" + t + "': no anchor '" + fragment + "' in " + name);
    } else if (!std::filesystem::exists(in.folder + target)) {
      report.Add(path, link.line, "link '" + t + "': no file '" + target + "' beside the help file");
    }
  }
}

}  // namespace twk
