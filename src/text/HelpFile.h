// The help: the two topic tables of the help resource and the HTML help
// file they point into.
//
// A cell the user asks help about turns into a topic in two steps: its label
// name gives a topic name ("GI_AppItem_Topic_ID", the first line for the
// label wins), the topic name gives a context number
// ("GI_AppItem_Context_ID", the last line for the topic wins). Topic n of the
// help file starts at the anchor named "ctx" + n; the contents are topic 0.
#pragma once

#include <string>
#include <vector>

#include "text/ResourceKeys.h"

namespace twk {

class TextStore;

inline constexpr const char* kHelpTopicTable = "GI_AppItem_Topic_ID";
inline constexpr const char* kHelpContextTable = "GI_AppItem_Context_ID";
inline constexpr const char* kHelpFileKey = "GI_Sys_MyHelpFile";

// Field n (0 or 1) of a table line: field 0 is the text before the first
// TAB, field 1 the text between the first and the second TAB (or to the
// end); "" when the line has no such field. A TAB that is the trail byte of
// a double-byte character (active code page) does not split.
std::string HelpField(const std::string& line, int n);

// The topic of a label name in the help store's topic table (the first
// matching line); "" when the label has none.
std::string HelpTopicOf(TextStore& help, const std::string& labelName);

// The context number of a label name: its topic's number in the context
// table, the last matching line winning; a line with nothing after the TAB
// ends the scan. 0 (the contents) when the label has no topic, the topic no
// number, or the number does not start with a digit.
int HelpContextNumber(TextStore& help, const std::string& labelName);

// Whether a context field is a number as the tables should hold it: decimal
// digits only, at least one.
bool IsContextNumber(const std::string& field);

// The anchor of topic n in the help file: "ctx" + n.
std::string HelpAnchor(int context);

// The help file's path: `folder` (with its trailing separator) followed by
// line 0 of "GI_Sys_MyHelpFile" of the main store.
std::string HelpFilePath(TextStore& main, const std::string& folder);

// What the help reads of the resources.
std::vector<KeyUse> HelpKeys();

// The anchors and links of an HTML file, as the help window sees them:
// anchors are the name of <a name="..."> and the id of any element; links
// are the href of <a href="...">. Comments are skipped; the entities &amp;
// &lt; &gt; &quot; &#39; in attribute values are decoded.
struct HtmlAnchor {
  std::string name;
  int line = 0;  // 1-based line of the tag
};
struct HtmlLink {
  std::string target;
  int line = 0;
};
struct HtmlScan {
  std::vector<HtmlAnchor> anchors;
  std::vector<HtmlLink> links;
  bool HasAnchor(const std::string& name) const;
};
HtmlScan ScanHtml(const std::string& html);

}  // namespace twk
