#include "ui/font_configuration.h"

#ifdef VALMORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigurationPreload::FontConfigurationPreload() {
#ifdef VALMORA_HAVE_FONTCONFIG
  // A failure here is Qt's to meet and report when it reads the configuration itself.
  thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigurationPreload::~FontConfigurationPreload() { Wait(); }

void FontConfigurationPreload::Wait() {
  if (thread_.joinable()) thread_.join();
}
