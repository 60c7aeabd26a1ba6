// What the fuzz targets share: a fatal stop and a broken check abort (so
// that libFuzzer keeps the input), and the program's own resources and
// template for the targets that build sheets.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Fatal.h"
#include "text/ResourceFolder.h"
#include "text/TextStore.h"

namespace twk::fuzz {

class AbortOnFatal : public FatalReporter {
 public:
  void Report(const std::string& text) override {
    std::fprintf(stderr, "fatal stop: %s\n", text.c_str());
    std::abort();
  }
};

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

// The text stores of the resources beside the program, installed, with
// fatal stops aborting.
struct ProgramResources {
  TextStore main, help;
  AbortOnFatal reporter;
  ProgramResources() {
    SetFatalReporter(&reporter);
    main.SetFile(MainResourceName(ResourceFolder(), kShortCode));
    help.SetFile(HelpResourceName(ResourceFolder(), kShortCode));
    SetTextStores(&main, &help);
  }
};

}  // namespace twk::fuzz
