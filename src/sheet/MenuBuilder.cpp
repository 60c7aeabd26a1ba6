/*
 * Builds menu item trees from indented text sections of a TextStore and keeps each item's state in
 * step with the label handler. Build parses the key's _BasicCell line as the base for every item,
 * then reads the _Body section through ReadItemTree, with AddItems creating the items and keeping
 * their descriptors in descriptors_. RefreshStates calls the handler in display mode for each
 * item, asking the MessageBus for the owner's parent cell, and copies the checked, hidden,
 * disabled and caption flags back. Bus messages trigger refreshes and add or remove mirrored items
 * that click through another builder. The shared alive_ flag lets running calls notice that a
 * handler has destroyed the builder.
 */
#include "sheet/MenuBuilder.h"

#include <algorithm>
#include <unordered_set>

#include "sheet/CellActions.h"
#include "sheet/CellMarkup.h"
#include "sheet/MessageBus.h"
#include "text/TextStore.h"

namespace twk {

// The descriptor is compared only on category, label, index and option.
bool MenuChoice::SameAs(const MenuChoice& o) const {
  return handler == o.handler && object == o.object && alive == o.alive && cell.category == o.cell.category &&
         cell.label == o.cell.label && cell.index == o.cell.index && cell.option == o.cell.option;
}

// An item with no click handler or no cell gives a default MenuChoice.
MenuChoice MenuItem::Choice() const {
  MenuChoice c;
  if (onClick == nullptr || cell == nullptr) return c;
  c.handler = onClick;
  c.object = clickObject;
  c.alive = clickAlive;
  c.cell = *cell;
  return c;
}

// The parent owns its children, so the returned pointer stays valid until they are deleted.
MenuItem* MenuItem::Add() {
  children_.push_back(std::make_unique<MenuItem>());
  children_.back()->parent_ = this;
  return children_.back().get();
}

MenuBuilder::MenuBuilder(void* ownerWindow, MenuItem* root, TextStore& store, std::string key,
                         MenuItem::ClickHandler onClick, void* clickObject, MessageBus& bus,
                         LabelHandlerRef handler, std::shared_ptr<const bool> clickAlive)
    : ownerWindow_(ownerWindow),
      root_(root),
      store_(store),
      key_(std::move(key)),
      onClick_(onClick != nullptr ? onClick : &MenuBuilder::DefaultClick),
      clickObject_(onClick != nullptr ? clickObject : this),
      bus_(bus),
      handler_(handler),
      alive_(std::make_shared<bool>(true)) {
  // The default click acts through this builder: its choices live as long.
  clickAlive_ = onClick != nullptr ? std::move(clickAlive) : alive_;
  // Paired with the Unsubscribe in the destructor, which uses the same function and object.
  bus_.Subscribe(&MenuBuilder::OnMessage, this);
}

// The flag is cleared first so that copies held by choices or by calls still running see that the
// builder is gone.
MenuBuilder::~MenuBuilder() {
  *alive_ = false;
  bus_.Unsubscribe(&MenuBuilder::OnMessage, this);
}

LabelHandlerRef MenuBuilder::Handler() const { return handler_ ? handler_ : StandardLabelHandler(); }

// Items are deleted before the descriptors they point into are cleared.
void MenuBuilder::Build() {
  root_->DeleteChildren();
  descriptors_.clear();
  // The base cell must be parsed first, because each item is parsed against it.
  ParseCell(baseCell_, store_.GetFirstLine(key_ + "_BasicCell"), nullptr, nullptr);
  AddItems(root_, key_ + "_Body", 0, nullptr);
}

int ReadItemTree(TextStore& store, const std::string& key, int firstLine, void* parent,
                 const ItemFactory& create) {
  int i = firstLine;
  std::size_t level = std::string::npos;
  void* last = nullptr;
  while (true) {
    const std::string line = store.GetLine(key, i);
    if (!line.empty() && line[0] == '#') break;
    const std::size_t plus = line.find('+');
    const std::size_t lv = plus == std::string::npos ? 0 : plus;
    if (level == std::string::npos) level = lv;
    if (lv > level && last != nullptr) {
      i += ReadItemTree(store, key, i, last, create);
      continue;
    }
    if (lv < level) break;
    // The '+' and everything before it are dropped from the item's text.
    const std::string_view text =
        plus == std::string::npos ? std::string_view(line) : std::string_view(line).substr(plus + 1);
    last = create(parent, text);
    ++i;
  }
  return i - firstLine;
}

// With a source builder, items click through that builder's handler, object and alive flag and
// name its root as owner, while their descriptors stay owned here.
int MenuBuilder::AddItems(MenuItem* item, const std::string& sectionKey, int firstLine,
                          const MenuBuilder* source, bool mirrored) {
  const MenuBuilder* acting = source != nullptr ? source : this;
  return ReadItemTree(store_, sectionKey, firstLine, item, [&](void* parent, std::string_view text) {
    auto cell = std::make_unique<CellDescriptor>();
    ParseCell(*cell, text, nullptr, &baseCell_);
    MenuItem* m = static_cast<MenuItem*>(parent)->Add();
    m->caption = DisplayTextOf(*cell);
    m->shortcut = cell->option.value_or(std::string());
    m->imageIndex = cell->imageIndex;
    m->cell = cell.get();
    m->owner = acting->root_;
    m->mirrored = mirrored;
    m->onClick = acting->onClick_;
    m->clickObject = acting->clickObject_;
    m->clickAlive = acting->clickAlive_;
    // Moving the unique_ptr keeps the address that m->cell already holds.
    descriptors_.push_back(std::move(cell));
    return static_cast<void*>(m);
  });
}

namespace {
void CollectCells(const MenuItem* item, std::unordered_set<const CellDescriptor*>& cells) {
  if (item->cell != nullptr) cells.insert(item->cell);
  for (const auto& c : item->Children()) CollectCells(c.get(), cells);
}

// Depth-first search in which an item is tested before its children and the first match wins.
MenuItem* Find(MenuItem* item, int label) {
  if (item->cell != nullptr && item->cell->label == label) return item;
  for (const auto& c : item->Children())
    if (MenuItem* f = Find(c.get(), label)) return f;
  return nullptr;
}

}  // namespace

// After the items go, every descriptor that no item under root_ still points to is freed.
void MenuBuilder::Clear(MenuItem* item, bool mirroredOnly) {
  if (mirroredOnly)
    item->DeleteMirroredChildren();
  else
    item->DeleteChildren();
  std::unordered_set<const CellDescriptor*> referenced;
  CollectCells(root_, referenced);
  std::erase_if(descriptors_,
                [&](const std::unique_ptr<CellDescriptor>& d) { return referenced.count(d.get()) == 0; });
}

MenuItem* MenuBuilder::FindByLabel(int label) const { return Find(root_, label); }

// The first reply carrying a CellDescriptor is copied into parentCell_. lastOwner_ is set even
// when no reply matched, so neighbouring items with the same owner do not ask again.
void MenuBuilder::FetchParent(MenuItem* owner) {
  haveParent_ = false;
  for (ReplyRecord& r : bus_.Request(msg::kRequestParentCell, reinterpret_cast<std::intptr_t>(owner), 0)) {
    if (const auto* d = std::any_cast<CellDescriptor>(&r.object)) {
      parentCell_ = *d;
      parentContext_ = CellAccessContext{};
      parentContext_.cell = &parentCell_;
      haveParent_ = true;
      break;
    }
  }
  lastOwner_ = owner;
}

void MenuBuilder::RefreshStates(MenuItem* item) {
  // The parent cell is fetched afresh on each refresh pass (the sheet's
  // current cell may have moved since the last one).
  if (item == root_) {
    lastOwner_ = nullptr;
    haveParent_ = false;
  }
  // A local copy, so the flag can still be read after a handler has destroyed the builder.
  const std::shared_ptr<bool> alive = alive_;
  for (std::size_t i = 0; i < static_cast<std::size_t>(item->Count()); ++i) {
    MenuItem* c = item->Child(static_cast<int>(i));
    if (c->cell != nullptr) {
      context_ = CellAccessContext{};
      context_.sender = ownerWindow_;
      context_.cell = c->cell;
      if (c->owner != lastOwner_) FetchParent(c->owner);
      context_.parent = haveParent_ ? &parentContext_ : nullptr;
      // Flags are cleared before the call, so only the ones the handler sets on this pass take
      // effect.
      c->cell->ClearMenuFlags();
      CellActions(Handler(), ownerWindow_ != nullptr).Call(context_, kModeDisplay);
      if (!*alive) return;
      c->checked = c->cell->UserFlag(kMenuChecked);
      c->visible = !c->cell->UserFlag(kMenuHidden);
      c->enabled = !c->cell->UserFlag(kMenuDisabled);
      // The caption is taken from the handler's output only when it set kMenuCaption.
      if (c->cell->UserFlag(kMenuCaption) && context_.outputText != c->caption)
        c->caption = context_.outputText;
      if (c->imageIndex != c->cell->imageIndex) c->imageIndex = c->cell->imageIndex;
    } else {
      // Items without a cell are unchecked, but their children are still refreshed.
      c->checked = false;
    }
    RefreshStates(c);
    if (!*alive) return;
  }
}

// Acts on the chosen cell as an Enter key, using the first parent cell the bus returns (asked with
// owner 0), and refreshes the whole menu afterwards if the builder survived.
void MenuBuilder::DefaultClick(void* object, const CellDescriptor& chosen) {
  auto* b = static_cast<MenuBuilder*>(object);
  if (b == nullptr) return;
  // The command may rebuild or destroy the menu: work on copies, and check
  // that the builder still exists before refreshing.
  CellDescriptor cell = chosen;
  CellAccessContext ctx;
  ctx.sender = b->ownerWindow_;
  ctx.cell = &cell;
  ctx.key = kKeyEnter;
  CellDescriptor parentCell;
  CellAccessContext parentCtx;
  for (ReplyRecord& r : b->bus_.Request(msg::kRequestParentCell, 0, 0)) {
    if (const auto* d = std::any_cast<CellDescriptor>(&r.object)) {
      parentCell = *d;
      parentCtx.cell = &parentCell;
      ctx.parent = &parentCtx;
      break;
    }
  }
  const std::shared_ptr<bool> alive = b->alive_;
  CellActions(b->Handler(), b->ownerWindow_ != nullptr).Call(ctx, kModeDisplay);
  if (*alive) b->RefreshStates(b->root_);
}

// value2 names the label of the item to act on. kAddPopupItems reads the section m.Text() +
// "_Body" with value1 as the source builder and marks the items mirrored, so that
// kRemoveMirroredItems deletes only those.
void MenuBuilder::OnMessage(void* object, const Message& m) {
  auto* b = static_cast<MenuBuilder*>(object);
  switch (m.type) {
    case msg::kRefreshMenuStates: b->RefreshStates(b->root_); break;
    case msg::kRemoveMirroredItems:
      if (MenuItem* it = b->FindByLabel(m.value2)) b->Clear(it, true);
      break;
    case msg::kAddPopupItems:
      if (MenuItem* it = b->FindByLabel(m.value2))
        b->AddItems(it, m.Text() + "_Body", 0, reinterpret_cast<const MenuBuilder*>(m.value1), true);
      break;
    default: break;
  }
}

}  // namespace twk
