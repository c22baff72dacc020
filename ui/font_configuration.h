#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own while the application connects
// to the window system. The first text that the main window measures then finds it loaded
// instead of reading some fifty configuration files and the font caches itself: about a sixth
// of the time to the first paint. fontconfig keeps one configuration for the whole process and
// may be called from any thread, so Qt uses the one read here. Where the program is built
// without fontconfig (Windows), nothing happens.
class FontConfigurationPreload {
 public:
  FontConfigurationPreload();
  ~FontConfigurationPreload();  // waits, as Wait() does
  FontConfigurationPreload(const FontConfigurationPreload&) = delete;
  FontConfigurationPreload& operator=(const FontConfigurationPreload&) = delete;

  // Until the configuration stands. Call it before the first window is built: a font used
  // earlier would read the configuration a second time rather than wait for this one.
  void Wait();

 private:
  std::thread thread_;
};
