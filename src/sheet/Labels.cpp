/*
 * Maps category and label names to their ids and back, using arrays built from the header's
 * X-macro lists so that each array's order matches the enums. Name lookups share one NameTable
 * that is filled lazily: categories on the first CategoryId call, labels on the first LabelId
 * call. Category entries carry a tag bit, so each lookup refuses the other kind's names. Unknown
 * names end in Fatal, while id-to-name lookups give the empty text for ids out of range.
 */
#include "sheet/Labels.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "base/Fatal.h"
#include "text/NameTable.h"

namespace twk {
namespace {

#define TWK_NAME_CATEGORY(name, kind) #name,
constexpr std::array<const char*, kCategoryCount> kCategoryNames = {TWK_CATEGORY_LIST(TWK_NAME_CATEGORY)};
#undef TWK_NAME_CATEGORY

#define TWK_KIND_CATEGORY(name, kind) kind,
// One more entry for id 9 (no category), whose cells have no record.
constexpr std::array<int, kCategoryCount + 1> kCategoryKinds = {TWK_CATEGORY_LIST(TWK_KIND_CATEGORY) 0};
#undef TWK_KIND_CATEGORY

#define TWK_NAME_LABEL(name) #name,
constexpr std::array<const char*, kLabelCount> kLabelNames = {TWK_LABEL_LIST(TWK_NAME_LABEL)};
constexpr std::array<const char*, kOwnLabelEnd - kFirstOwnLabel> kOwnLabelNames = {
    TWK_OWN_LABEL_LIST(TWK_NAME_LABEL)};
#undef TWK_NAME_LABEL

// Category and label names share one table; category entries carry a tag
// bit so that a category name is never taken for a label or the other way.
constexpr std::intptr_t kCategoryTag = std::intptr_t{1} << 16;

// The table is filled in two halves, on demand; the flags record which half is already in, so each
// half is inserted once.
struct Names {
  NameTable table{1031};
  bool categoriesIn = false;
  bool labelsIn = false;
};

Names& TheNames() {
  static Names names;
  return names;
}

// Only the first "%s" is replaced, and both callers pass a format that holds exactly one.
std::string WithName(const char* format, const std::string& name) {
  std::string text = format;
  text.replace(text.find("%s"), 2, name);
  return text;
}

}  // namespace

int CategoryId(const std::string& name) {
  if (name.empty()) return CT_None;
  Names& n = TheNames();
  if (!n.categoriesIn) {
    n.categoriesIn = true;
    // Categories are stored with the tag set: category 2 goes in as 2 | 65536 = 65538.
    for (int i = 0; i < kCategoryCount; ++i) n.table.Insert(kCategoryNames[i], i | kCategoryTag);
  }
  const std::intptr_t* v = n.table.Find(name);
  // A name found without the tag is a label name, so it is refused as a category just like an
  // unknown name.
  if (v == nullptr || (*v & kCategoryTag) == 0)
    Fatal(WithName("Cannot use the specified category.\n'%s'", name));
  // Strips the tag again: 65538 gives back 2.
  return static_cast<int>(*v & ~kCategoryTag);
}

int LabelId(const std::string& name) {
  if (name.empty()) return CL_None;
  Names& n = TheNames();
  if (!n.labelsIn) {
    n.labelsIn = true;
    for (int i = 0; i < kLabelCount; ++i) n.table.Insert(kLabelNames[i], i);
    // Own labels are stored under their own ids, so CL_Menu_Edit_Undo resolves to 1000.
    for (int i = kFirstOwnLabel; i < kOwnLabelEnd; ++i)
      n.table.Insert(kOwnLabelNames[static_cast<std::size_t>(i - kFirstOwnLabel)], i);
  }
  const std::intptr_t* v = n.table.Find(name);
  if (v == nullptr || (*v & kCategoryTag) != 0) Fatal(WithName("Cannot use the specified cell.\n'%s'", name));
  return static_cast<int>(*v);
}

std::string LabelName(int id) {
  // Own labels are checked first, because their ids lie above kLabelCount and would otherwise give
  // the empty text.
  if (IsOwnLabel(id)) return kOwnLabelNames[static_cast<std::size_t>(id - kFirstOwnLabel)];
  if (id < 0 || id >= kLabelCount) return {};
  return kLabelNames[static_cast<std::size_t>(id)];
}

std::string CategoryName(int id) {
  if (id < 0 || id >= kCategoryCount) return {};
  return kCategoryNames[static_cast<std::size_t>(id)];
}

int KindOfCategory(int id) {
  // The test uses > rather than >=: id 9 ("no category") is accepted and reads the extra 0 entry
  // of kCategoryKinds.
  if (id < 0 || id > kCategoryCount) {
    char text[64];
    std::snprintf(text, sizeof text, "Unknown Cell Category. (%d)", id);
    Fatal(text);
  }
  return kCategoryKinds[static_cast<std::size_t>(id)];
}

}  // namespace twk
