/*
 * Builds and maintains the navigation tree widget. Build reads the base cell and the body lines
 * from the text store, and CreateNode turns each line into a QTreeWidgetItem plus a Node record in
 * nodes_, which owns that item's cell descriptor. Every lookup (NodeOf, CellOf, OverlayOf) goes
 * through nodes_, so an item must leave the map when it is deleted, as Forget does for
 * DeleteMarked. The validation check walks the tree through Node, and its SetOverlay redraws the
 * item's icon with a warning or error mark. Adjust inserts or deletes flagged nodes for the
 * current image, and selection changes reach the applied handler only after the single-shot delay
 * timer fires.
 */
#include "sheet/qt/NavigationTree.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "data/TreeSheets.h"
#include "sheet/CellMarkup.h"
#include "sheet/MenuBuilder.h"
#include "sheet/qt/QtCanvas.h"
#include "text/TextStore.h"

namespace twk {

QColor ToQColor(Color color);
QFont ToQFont(const Font& font, const QFont& base);

// One node as the warning check sees it.
class NavigationTree::Node : public CheckNode {
 public:
  Node(NavigationTree& tree, QTreeWidgetItem* item, std::unique_ptr<CellDescriptor> cell)
      : tree_(tree), item_(item), cell_(std::move(cell)) {}
  // Null when the cell has no option text; otherwise it points into the descriptor owned by this
  // record.
  const std::string* Address() const override { return cell_->option ? &*cell_->option : nullptr; }
  bool Expanded() const override { return item_->isExpanded(); }
  int ChildCount() const override { return item_->childCount(); }
  // The child is looked up in the tree's map, so this is null for an item that has no record.
  CheckNode* Child(int i) override { return tree_.NodeOf(item_->child(i)); }
  // The change goes through the tree, which redraws the icon only when the value actually differs.
  void SetOverlay(int overlay) override { tree_.SetOverlay(item_, overlay); }

  CellDescriptor* Cell() const { return cell_.get(); }
  // Stays kOverlayNone until the check sets it; OverlayOf and UpdateIcon read it.
  int overlay = kOverlayNone;

 private:
  NavigationTree& tree_;
  QTreeWidgetItem* item_;
  std::unique_ptr<CellDescriptor> cell_;
};

NavigationTree::NavigationTree(QWidget* parent, TextStore& store, std::string key, const QtImageList* images)
    : QTreeWidget(parent), store_(store), key_(std::move(key)), images_(images) {
  setObjectName("NavigationTree");
  setHeaderHidden(true);
  setColumnCount(1);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setRootIsDecorated(true);
  // The column is as wide as its longest label: a narrower tree scrolls
  // sideways instead of cutting labels short.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setTextElideMode(Qt::ElideNone);
  if (images_) setIconSize(QSize(images_->Width(), images_->Height()));
  delay_.setSingleShot(true);
  // Each change restarts the single-shot timer, so a quick run of changes, such as a held arrow
  // key, calls applied_ once, after the last change.
  connect(this, &QTreeWidget::currentItemChanged, this, [this] { delay_.start(); });
  connect(&delay_, &QTimer::timeout, this, [this] {
    if (applied_) applied_();
  });
  connect(this, &QTreeWidget::itemExpanded, this, [this] {
    if (expandChanged_) expandChanged_();
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [this] {
    if (expandChanged_) expandChanged_();
  });
}

NavigationTree::~NavigationTree() {
  delay_.stop();
  // The items go with the widget; the descriptors with the node records.
  blockSignals(true);
  clear();
  nodes_.clear();
}

void NavigationTree::Build() {
  // Signals stay blocked for the whole rebuild, so neither clearing nor the first node's expansion
  // reaches currentItemChanged or expandChanged_.
  blockSignals(true);
  clear();
  nodes_.clear();
  // The base cell is parsed with no base of its own; every node cell is later parsed over it in
  // CreateNode.
  ParseCell(base_, store_.GetFirstLine(key_ + "_BasicCell"), nullptr, nullptr);
  if (base_.font) setFont(ToQFont(*base_.font, font()));
  {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ToQColor(base_.color));
    // Only a font colour other than the window text colour replaces the palette's text colour.
    if (base_.font && base_.font->color != clWindowText)
      pal.setColor(QPalette::Text, ToQColor(base_.font->color));
    setPalette(pal);
  }
  // ReadItemTree hands each line its parent as void*, and the item returned here becomes the
  // parent of deeper lines; a null parent means top level.
  ReadItemTree(store_, key_ + "_Body", 0, nullptr, [this](void* parent, std::string_view text) {
    return static_cast<void*>(CreateNode(static_cast<QTreeWidgetItem*>(parent), text));
  });
  if (topLevelItemCount() > 0) topLevelItem(0)->setExpanded(true);
  blockSignals(false);
}

QTreeWidgetItem* NavigationTree::CreateNode(QTreeWidgetItem* parent, std::string_view text) {
  auto cell = std::make_unique<CellDescriptor>();
  ParseCell(*cell, text, nullptr, &base_);
  auto* item = new QTreeWidgetItem();
  item->setText(0, ToQString(DisplayTextOf(*cell)));
  if (parent)
    parent->addChild(item);
  else
    addTopLevelItem(item);
  // The record owns the descriptor while the widget owns the item; the record must exist before
  // UpdateIcon, which finds it through NodeOf.
  nodes_[item] = std::make_unique<Node>(*this, item, std::move(cell));
  UpdateIcon(item);
  return item;
}

NavigationTree::Node* NavigationTree::NodeOf(QTreeWidgetItem* item) {
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : it->second.get();
}

CellDescriptor* NavigationTree::CellOf(const QTreeWidgetItem* item) const {
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : it->second->Cell();
}

int NavigationTree::OverlayOf(const QTreeWidgetItem* item) const {
  auto it = nodes_.find(item);
  return it == nodes_.end() ? kOverlayNone : it->second->overlay;
}

CellDescriptor* NavigationTree::SelectedCell() const { return CellOf(currentItem()); }

int NavigationTree::WidthForAllLabels() const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int widest = 0;
  for (QTreeWidgetItem* item : AllNodes()) {
    // One step for the root decoration plus one per ancestor: a grandchild of a top-level node is
    // indented by 3 * indentation().
    int depth = rootIsDecorated() ? 1 : 0;
    for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent()) ++depth;
    const QModelIndex index = indexFromItem(item);
    const int w = itemDelegateForIndex(index)->sizeHint(option, index).width() + depth * indentation();
    widest = std::max(widest, w);
  }
  // Both frame edges and the vertical scroll bar are added, so the labels stay whole even while
  // that bar is shown.
  return widest + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

std::vector<QTreeWidgetItem*> NavigationTree::AllNodes() const {
  std::vector<QTreeWidgetItem*> out;
  // std::function makes the lambda recursive; the pre-order walk visits collapsed children too.
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
    out.push_back(item);
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; i < topLevelItemCount(); ++i) walk(topLevelItem(i));
  return out;
}

QTreeWidgetItem* NavigationTree::FindNode(const std::string& address) const {
  for (QTreeWidgetItem* item : AllNodes()) {
    const CellDescriptor* c = CellOf(item);
    if (c && c->option && *c->option == address) return item;
  }
  return nullptr;
}

CheckNode* NavigationTree::TopLevel(int i) { return NodeOf(topLevelItem(i)); }

void NavigationTree::SetOverlay(QTreeWidgetItem* item, int overlay) {
  Node* n = NodeOf(item);
  // Unknown items and unchanged overlays return early, so repeated check runs repaint no icons.
  if (!n || n->overlay == overlay) return;
  n->overlay = overlay;
  UpdateIcon(item);
}

void NavigationTree::UpdateIcon(QTreeWidgetItem* item) {
  const Node* n = NodeOf(item);
  if (!n || !images_) return;
  const QPixmap* base = images_->Pixmap(n->Cell()->imageIndex);
  // An error overlay uses image 5, a warning image 4, and any other value no mark.
  const int overlayImage = n->overlay == kOverlayError ? 5 : n->overlay == kOverlayWarning ? 4 : -1;
  const QPixmap* mark = overlayImage >= 0 ? images_->Pixmap(overlayImage) : nullptr;
  if (!base && !mark) {
    item->setIcon(0, QIcon());
    return;
  }
  // The composite has the list's size; for 16 by 16 pixels the mark is scaled into the square at
  // (5, 5) measuring 10 by 10.
  QPixmap pm(images_->Width(), images_->Height());
  pm.fill(Qt::transparent);
  {
    QPainter p(&pm);
    if (base) p.drawPixmap(0, 0, *base);
    // The mark covers the lower right part of the picture.
    if (mark)
      p.drawPixmap(QRect(pm.width() / 3, pm.height() / 3, pm.width() * 2 / 3, pm.height() * 2 / 3), *mark);
  }
  item->setIcon(0, QIcon(pm));
}

void NavigationTree::Forget(QTreeWidgetItem* item) {
  // The children's records go first, since deleting an item deletes its whole subtree and their
  // keys would otherwise stay in nodes_.
  for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
  nodes_.erase(item);
}

void NavigationTree::DeleteMarked(int flag) {
  // Each pass rescans from the start because a deletion invalidates the list from AllNodes;
  // flagged nodes inside a deleted subtree go with it.
  while (true) {
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItem* item : AllNodes()) {
      const CellDescriptor* c = CellOf(item);
      if (c && c->UserFlag(flag)) {
        found = item;
        break;
      }
    }
    if (!found) return;
    Forget(found);
    delete found;
  }
}

void NavigationTree::Adjust(const EepromImage& image, int modelIndex, bool makerMode) {
  const TreeConditions conditions = TreeConditionsOf(image, modelIndex, makerMode);
  int p = 0;
  {
    const std::vector<QTreeWidgetItem*> all = AllNodes();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const CellDescriptor* c = CellOf(all[i]);
      if (c && c->option && *c->option == "GI_Sheet_IntCh") {
        // p points just after the INT channel node in display order, or at 0 when there is none.
        p = static_cast<int>(i) + 1;
        break;
      }
    }
  }
  // Makes sure a node for `sheet` exists; a new one stands before the node
  // at absolute position p, as a child of the first node.
  auto ensure = [&](const std::string& sheet) {
    // Only a missing sheet is created; an existing one stays where it is but still advances p.
    if (FindNode(sheet) == nullptr) {
      for (int i = 0;; ++i) {
        const std::string line = store_.GetLine(key_ + "_Body", i);
        // The body is scanned until the first line starting with '#'; a line mentioning the sheet
        // anywhere is taken.
        if (!line.empty() && line[0] == '#') break;
        if (line.find(sheet) == std::string::npos) continue;
        const auto plus = line.find('+');
        const std::string_view text =
            plus == std::string::npos ? std::string_view(line) : std::string_view(line).substr(plus + 1);
        QTreeWidgetItem* first = topLevelItem(0);
        // The list is taken before the new node exists, so p indexes the tree as it was.
        const std::vector<QTreeWidgetItem*> all = AllNodes();
        QTreeWidgetItem* target =
            p < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(p)] : nullptr;
        // The node is created as a child of the first top-level node and then moved before target;
        // when p lies past the end it stays that node's last child.
        QTreeWidgetItem* node = CreateNode(first, text);
        if (target && target != node) {
          if (first)
            first->removeChild(node);
          else
            takeTopLevelItem(indexOfTopLevelItem(node));
          if (QTreeWidgetItem* parent = target->parent())
            parent->insertChild(parent->indexOfChild(target), node);
          else
            insertTopLevelItem(indexOfTopLevelItem(target), node);
        }
        break;
      }
    }
    // Each shown sheet, new or not, advances p. With INT at index 4, p starts at 5: USA goes in at
    // 5, CANADA before the node now at 6, and so on, keeping the order.
    ++p;
  };
  // The plan sheets come back in this order; the other flagged nodes only go.
  const std::pair<int, const char*> planSheets[] = {
      {1, "GI_Sheet_UsaCh"}, {2, "GI_Sheet_CanCh"}, {3, "GI_Sheet_WxCh"}};
  for (const auto& [flag, sheet] : planSheets) {
    if (TreeFlagShown(flag, conditions))
      ensure(sheet);
    else
      DeleteMarked(flag);
  }
  // Flag4 and Flag0 nodes are only ever removed, never recreated.
  for (int flag : {4, 0})
    if (!TreeFlagShown(flag, conditions)) DeleteMarked(flag);
}

}  // namespace twk
