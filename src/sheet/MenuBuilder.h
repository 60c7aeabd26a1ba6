// Menus built from the OVL resources, over an abstract tree of menu items
// that the front end maps to real menus. A builder reads key + "_BasicCell"
// (the base cell) and key + "_Body" (the items, one a line, nested by the
// indentation before "+"), keeps every item's cell descriptor, and keeps the
// items' state (checked, visible, enabled, caption, image) in step with the
// label handler.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/CellAccess.h"
#include "sheet/CellDescriptor.h"

namespace twk {

class MenuBuilder;
class MessageBus;
class TextStore;
struct Message;

// The item reader shared by menus and the navigation tree. Reads lines of
// section `key` from `firstLine` until a line beginning with "#": a line's
// level is the number of bytes before its first "+"; the first line sets
// the level of the call, a deeper line starts the children of the item made
// last, a shallower one ends the call. `create(parent, text)` makes an item
// from the text after the "+" (the whole line without one) and returns it
// as the parent of its children. Returns the number of lines consumed.
using ItemFactory = std::function<void*(void* parent, std::string_view text)>;
int ReadItemTree(TextStore& store, const std::string& key, int firstLine, void* parent,
                 const ItemFactory& create);

class MenuItem;

// What choosing a menu item does, held by value. A front end binds its menu
// actions to a choice, never to the item: the builder may free the item
// before the action runs (Qt hides a menu and hands the focus back before it
// emits the choice, and a grid that gets the focus back may rebuild its
// menu). The choice keeps a copy of the item's cell and runs only while the
// object it acts on still exists.
struct MenuChoice {
  using Handler = void (*)(void* object, const CellDescriptor& cell);
  Handler handler = nullptr;
  void* object = nullptr;
  std::shared_ptr<const bool> alive;  // false once the object is gone; none: always there
  CellDescriptor cell;

  // True while the choice can still run.
  bool Valid() const { return handler != nullptr && (!alive || *alive); }
  void Run() const {
    if (Valid()) handler(object, cell);
  }
  // The same command for the same object (the cell's binding, not its state).
  bool SameAs(const MenuChoice& other) const;
};

class MenuItem {
 public:
  using ClickHandler = MenuChoice::Handler;

  MenuItem() = default;
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  std::string caption;
  std::string shortcut;  // the toolkit's shortcut text, e.g. "Enter" or "Ctrl+O"
  int imageIndex = -1;
  bool checked = false;
  bool visible = true;
  bool enabled = true;
  CellDescriptor* cell = nullptr;  // the tag; owned by the builder that made the item
  // The root item of the menu whose items this one serves (for a mirrored
  // item: the root of the source builder); sent with request 12.
  MenuItem* owner = nullptr;
  // Added under an item of the menu by request 11 (a popup menu's items,
  // mirrored): request 10 removes these, never the menu's own items.
  bool mirrored = false;
  ClickHandler onClick = nullptr;
  void* clickObject = nullptr;
  std::shared_ptr<const bool> clickAlive;  // the click object exists while true

  MenuItem* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<MenuItem>>& Children() const { return children_; }
  int Count() const { return static_cast<int>(children_.size()); }
  MenuItem* Child(int i) const { return children_[static_cast<std::size_t>(i)].get(); }
  MenuItem* Add();
  void DeleteChildren() { children_.clear(); }
  void DeleteMirroredChildren() {
    std::erase_if(children_, [](const std::unique_ptr<MenuItem>& c) { return c->mirrored; });
  }

  // What a user's choice of this item does, as a value that outlives the item.
  MenuChoice Choice() const;
  // Runs the choice at once.
  void Click() const { Choice().Run(); }

 private:
  MenuItem* parent_ = nullptr;
  std::vector<std::unique_ptr<MenuItem>> children_;
};

class MenuBuilder {
 public:
  // Subscribes to `bus`. With no click handler the builder's own one runs
  // the label handler with the Enter key. `handler` is the label handler
  // used for clicks and refreshes (default: the standard one at call time).
  // `clickAlive` tells whether the click object still exists (false once it
  // is gone; none: it outlives every choice).
  MenuBuilder(void* ownerWindow, MenuItem* root, TextStore& store, std::string key,
              MenuItem::ClickHandler onClick, void* clickObject, MessageBus& bus,
              LabelHandlerRef handler = {}, std::shared_ptr<const bool> clickAlive = {});
  ~MenuBuilder();
  MenuBuilder(const MenuBuilder&) = delete;
  MenuBuilder& operator=(const MenuBuilder&) = delete;

  // Clears the root and builds the items from key + "_Body".
  void Build();
  // Reads items of `sectionKey` from `firstLine` under `item`; returns the
  // number of lines consumed. With a source builder the new items act
  // through its click handler, object and root.
  int AddItems(MenuItem* item, const std::string& sectionKey, int firstLine, const MenuBuilder* source,
               bool mirrored = false);
  // Deletes every item under `item` (only the mirrored ones when
  // `mirroredOnly`) and frees the descriptors that no remaining item
  // references.
  void Clear(MenuItem* item, bool mirroredOnly = false);
  // The first item, depth first from the root itself, bound to `label`.
  MenuItem* FindByLabel(int label) const;
  // Refreshes the items under `item` through the label handler.
  void RefreshStates(MenuItem* item);

  MenuItem* Root() const { return root_; }
  const std::string& Key() const { return key_; }
  const CellDescriptor& BaseCell() const { return baseCell_; }
  std::size_t DescriptorCount() const { return descriptors_.size(); }

  // The builder's own click handler (the default).
  static void DefaultClick(void* builder, const CellDescriptor& cell);

 private:
  static void OnMessage(void* builder, const Message& m);
  LabelHandlerRef Handler() const;
  void FetchParent(MenuItem* owner);

  void* ownerWindow_;
  MenuItem* root_;
  TextStore& store_;
  std::string key_;
  MenuItem::ClickHandler onClick_;
  void* clickObject_;
  std::shared_ptr<const bool> clickAlive_;
  MessageBus& bus_;
  LabelHandlerRef handler_;
  CellDescriptor baseCell_;
  std::vector<std::unique_ptr<CellDescriptor>> descriptors_;
  CellAccessContext context_;
  CellDescriptor parentCell_;
  CellAccessContext parentContext_;
  bool haveParent_ = false;
  const MenuItem* lastOwner_ = nullptr;
  std::shared_ptr<bool> alive_;  // false once destroyed (checked after handler calls)
};

}  // namespace twk
