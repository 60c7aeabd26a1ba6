// The document the print benchmarks print: the shipped initial file with
// every INT channel slot in use and named (the most text a sheet can hold),
// the shipped resources and the standard label handler.
#pragma once

#include <cstdio>
#include <string>

#include "data/DocumentHooks.h"
#include "data/LabelHandler.h"
#include "data/SheetCsv.h"
#include "file/CloneOpen.h"
#include "print/Pagination.h"
#include "print/PrintPreview.h"
#include "sheet/Canvas.h"
#include "text/TextStore.h"

namespace twk::bench {

struct PrintWorld {
  PrintWorld() : image(EepromImage::kModelSize), hooks(image) {
    store.SetFile(std::string(TWK208_BIN_DIR) + "/TWK208.OVL");
    help.SetFile(std::string(TWK208_BIN_DIR) + "/TWK208H.OVL");
    SetTextStores(&store, &help);
    LoadTemplateImage(std::string(TWK208_BIN_DIR) + "/TWK208_Initial.cln", image, nullptr);
    for (int slot = 0; slot < 256; ++slot) {
      char name[16];
      std::snprintf(name, sizeof name, "CH %03d    ", slot);
      for (int i = 0; i < 10; ++i) image.SetByte(0x5EC + slot * 10 + i, static_cast<std::uint8_t>(name[i]));
    }
    SetDocumentHooks(&hooks);
    InstallStandardLabelHandler();
    keys = TreeSheetKeys(image, false);
  }
  static PrintWorld& Get() {
    static PrintWorld w;
    return w;
  }
  // The body inside the resources' margins on the paginator's printer.
  static Rect Margins(SheetPaginator& p) {
    return MarginRect(p.Texts().margins, p.Printer().PageSize(), p.Printer().PixelsPerInch());
  }
  // Every sheet counted, then printed (a document of its own); the pages.
  int PrintAll(SheetPaginator& p) {
    const Rect margins = Margins(p);
    int pages = 0;
    for (const std::string& key : keys) pages += p.Paginate(key, margins, PaginateMode::Count);
    if (!p.Printer().BeginDocument()) return -1;
    for (const std::string& key : keys) p.Paginate(key, margins, PaginateMode::Print);
    return p.Printer().EndDocument() ? pages : -1;
  }
  // Every sheet counted and recorded into the preview, which starts.
  void Record(SheetPaginator& p, PrintPreview& preview, int screenPpi) {
    const Rect margins = Margins(p);
    int pages = 0;
    for (const std::string& key : keys) pages += p.Paginate(key, margins, PaginateMode::Count);
    preview.Size(pages, screenPpi);
    for (const std::string& key : keys) p.Paginate(key, margins, PaginateMode::Record, &preview);
    preview.Start();
  }

  TextStore store, help;
  EepromImage image;
  HeadlessHooks hooks;
  PlainImageList marks{16, 16, 6};
  std::vector<std::string> keys;
};

}  // namespace twk::bench
